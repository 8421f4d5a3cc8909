// What the LV2 binding's entry points need from the plug-in: its factory, and what its bundle says of it.
#include <mutex>

#include "IPlugLV2_Turtle.h"
#include "TALVEN.h"

namespace {

// Created on first use, destroyed at exit; hosts may make instances from several threads.
std::mutex& FactoryLock()
{
  static std::mutex lock;
  return lock;
}

} // namespace

namespace iplug {

IPlugLV2* MakePlugin(const InstanceInfo& info)
{
  std::lock_guard guard(FactoryLock());
  return new talven::TALVEN(info);
}

const LV2Description& GetLV2Description()
{
  // the licence file is installed into the bundle beside the Turtle
  static const LV2Description description{
    "lv2:EQPlugin", "LICENSE.txt",
    "Five-band equaliser with a drive stage: low and high shelves, three peaking bands run at twice the sample "
    "rate, soft tanh saturation with optional oversampling, and an output trim."};
  return description;
}

} // namespace iplug
