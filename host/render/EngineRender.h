#pragma once
// The engine renderer: a TALVEN object linked in and driven through its processing frame block by block, as a
// host with delay compensation plays back. It ignores options.modulePath. The module front end must give the
// same samples for blocks of up to the binding's prepared size, which the tests hold it to.
#include "RenderJob.h"

namespace talven {
class TALVEN;
}

namespace talvenhost {

struct ParamSetting
{
  int index;
  double value; // real value
};

// "NAME=VALUE" settings as talven-render takes them (a value is a display text, or a number with or without
// the unit label); false, with the reason in error, for an unknown name or a value that does not parse
bool ResolveSettings(const talven::TALVEN& plug, const std::vector<std::string>& settings,
                     std::vector<ParamSetting>& out, std::string& error);
// the plug-in's own state bytes; false for a damaged state (nothing loaded), a warning for trailing bytes
bool LoadStateBytes(talven::TALVEN& plug, const std::vector<std::uint8_t>& bytes, std::string& warning,
                    std::string& error);

// a RenderFunction; kExitUsage when a setting is unknown or does not parse, or the input is not mono or stereo
int RenderWithEngine(const AudioBuffer& input, const RenderOptions& options, RenderResult& result, std::string& error,
                     const std::vector<std::uint8_t>& stateIn = {});

} // namespace talvenhost
