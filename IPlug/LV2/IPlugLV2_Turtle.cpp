/*
 * Renders a plug-in's LV2 bundle as Turtle text. LV2ManifestTurtle lists each variant from
 * LV2Variants with its binary, an optional shared UI and a seeAlso to the description file.
 * LV2PluginTurtle writes the prefixes, then a plug-in block for each variant: its ports come from
 * LV2Ports in index order, each shaped by PortClasses and PortBody, followed by the mono or stereo
 * channel group blocks. Units, ranges, scale points and port properties are read from each IParam.
 */
#include "IPlugLV2_Turtle.h"

#include <charconv>
#include <cstdio>

namespace iplug {

namespace {

constexpr const char* kPrefixes =
  "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
  "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
  "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
  "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
  "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
  "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
  "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
  "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
  "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
  "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n";

struct KnownUnit
{
  const char* label;
  const char* unit;
  bool logarithmic; // hosts draw the control on a log scale (we hear frequencies by ratio)
};

// labels LV2 has a unit for; any other label becomes a unit of its own
constexpr KnownUnit kKnownUnits[] = {
  {"dB", "units:db", false}, {"Hz", "units:hz", true},  {"kHz", "units:khz", true},
  {"ms", "units:ms", false}, {"s", "units:s", false},   {"%", "units:pc", false},
};

// One channel group per direction for the channel counts LV2 names, each channel with its role.
struct ChannelGroup
{
  int count;
  const char* groupClass;
  const char* designations[2];
};

// Only mono and stereo have a group; ports of any other channel count get no group or designation.
constexpr ChannelGroup kChannelGroups[] = {
  {1, "pg:MonoGroup", {"pg:center", nullptr}},
  {2, "pg:StereoGroup", {"pg:left", "pg:right"}},
};

const ChannelGroup* FindChannelGroup(int count)
{
  for (const ChannelGroup& g : kChannelGroups)
    if (g.count == count)
      return &g;
  return nullptr;
}

// group URIs hang off the variant's own; their symbols stay clear of the port symbols
std::string GroupURI(const LV2Variant& variant, bool input) { return variant.uri + (input ? "#main_in" : "#main_out"); }

// Turtle's double literal needs a point or an exponent
std::string Number(double v)
{
  // to_chars writes the shortest form that reads back exactly. 20 becomes "20" and then gains
  // ".0"; 0.5 and 1e+20 already qualify as they are.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text), v);
  std::string s(text, result.ptr);
  if (s.find_first_of(".en") == std::string::npos)
    s += ".0";
  return s;
}

// Backslash-escapes only quotes and backslashes, so He said "hi" becomes "He said \"hi\"" with the
// outer quotes added.
std::string Quoted(const std::string& text)
{
  std::string out = "\"";
  for (char c : text)
  {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

const KnownUnit* FindKnownUnit(const IParam& param)
{
  const std::string label = param.Label();
  for (const KnownUnit& u : kKnownUnits)
    if (label == u.label)
      return &u;
  return nullptr;
}

// An empty label means no unit line, and a known label maps to its units: term. Any other label
// becomes an inline unit that uses the label as both its name and its symbol.
std::string UnitOf(const IParam& param)
{
  const std::string label = param.Label();
  if (label.empty())
    return "";
  if (const KnownUnit* known = FindKnownUnit(param))
    return known->unit;
  char render[64];
  // The %% yields a literal %, so precision 1 and label "st" render as "%.1f st", a printf pattern
  // for showing values.
  std::snprintf(render, sizeof(render), "%%.%df %s", param.GetPrecision(), param.Label());
  return "[ a units:Unit ; rdfs:label " + Quoted(label) + " ; units:symbol " + Quoted(label) +
         " ; units:render " + Quoted(render) + " ]";
}

// a log scale needs a positive range; an exponential parameter curve asks for one whatever the unit
bool IsLogarithmic(const IParam& param)
{
  const KnownUnit* unit = FindKnownUnit(param);
  // A Hz control with minimum 20 is logarithmic; the same control with minimum 0 is not, because a
  // log scale cannot reach zero.
  const bool wanted = (unit && unit->logarithmic) || param.GetShape().DisplayCurve() == eCurveLog;
  return wanted && param.GetMin() > 0.0;
}

bool IsInteger(const IParam& p) { return p.GetKind() == eKindBool || p.GetKind() == eKindInt || p.GetKind() == eKindEnum; }
// Only integer kinds spanning exactly 0 to 1 count, so a two-entry enum from 0 to 1 is toggled
// too.
bool IsToggle(const IParam& p) { return IsInteger(p) && p.GetMin() == 0.0 && p.GetMax() == 1.0; }

void ControlBody(const IParam& param, std::string& out)
{
  out += "\t\tlv2:default " + Number(param.GetDefault()) + " ;\n";
  out += "\t\tlv2:minimum " + Number(param.GetMin()) + " ;\n";
  out += "\t\tlv2:maximum " + Number(param.GetMax()) + " ;\n";
  const std::string unit = UnitOf(param);
  if (!unit.empty())
    out += "\t\tunits:unit " + unit + " ;\n";

  // All properties gather into one comma-separated lv2:portProperty line, such as "lv2:integer ,
  // lv2:toggled" for a bool.
  std::string props;
  const auto addProp = [&props](const char* p) { props += (props.empty() ? "" : " , ") + std::string(p); };
  if (IsInteger(param))
    addProp("lv2:integer");
  if (IsToggle(param))
    addProp("lv2:toggled");
  // Having any display texts marks the port as an enumeration, and the loop below turns each text
  // into a scale point at its value.
  if (param.DisplayTextCount() > 0)
    addProp("lv2:enumeration");
  if (IsLogarithmic(param))
    addProp("pprop:logarithmic");
  if (!props.empty())
    out += "\t\tlv2:portProperty " + props + " ;\n";

  for (int i = 0; i < param.DisplayTextCount(); ++i)
  {
    double value = 0.0;
    const char* text = param.DisplayTextAt(i, &value);
    out += "\t\tlv2:scalePoint [ rdfs:label " + Quoted(text) + " ; rdf:value " + Number(value) + " ] ;\n";
  }
}

constexpr const char* PortClasses(ELV2PortKind kind)
{
  // Control and enabled ports break out of the switch and take the input control classes; latency
  // is the only output control.
  switch (kind)
  {
    case ELV2PortKind::eAudioIn: return "lv2:InputPort , lv2:AudioPort";
    case ELV2PortKind::eAudioOut: return "lv2:OutputPort , lv2:AudioPort";
    case ELV2PortKind::eLatency: return "lv2:OutputPort , lv2:ControlPort";
    case ELV2PortKind::eControl:
    case ELV2PortKind::eEnabled: break;
  }
  return "lv2:InputPort , lv2:ControlPort";
}

void AudioPortBody(const LV2Variant& variant, const LV2Port& port, std::string& out)
{
  const bool input = port.kind == ELV2PortKind::eAudioIn;
  const ChannelGroup* group = FindChannelGroup(input ? variant.nInputs : variant.nOutputs);
  // Counts with no group, or channels beyond the group's count, get no pg:group or designation.
  // Channel 1 of a stereo input gets pg:right.
  if (!group || port.channel < 0 || port.channel >= group->count)
    return;
  out += "\t\tpg:group <" + GroupURI(variant, input) + "> ;\n";
  out += std::string("\t\tlv2:designation ") + group->designations[port.channel] + " ;\n";
}

void PortBody(const IPlugLV2& plug, const LV2Variant& variant, const LV2Port& port, std::string& out)
{
  switch (port.kind)
  {
    case ELV2PortKind::eAudioIn:
    case ELV2PortKind::eAudioOut: AudioPortBody(variant, port, out); break;
    case ELV2PortKind::eControl: ControlBody(*plug.GetParam(port.paramIdx), out); break;
    case ELV2PortKind::eLatency:
      // Latency is counted in frames and marked notOnGUI as a hint to hosts not to show it as a
      // control.
      out += "\t\tlv2:designation lv2:latency ;\n"
             "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , pprop:notOnGUI ;\n"
             "\t\tlv2:minimum 0 ;\n"
             "\t\tunits:unit units:frame ;\n";
      break;
    case ELV2PortKind::eEnabled:
      // The port defaults to 1, so a host that never writes it runs the plug-in without bypass.
      out += "\t\tlv2:designation lv2:enabled ;\n"
             "\t\tlv2:default 1 ;\n"
             "\t\tlv2:minimum 0 ;\n"
             "\t\tlv2:maximum 1 ;\n"
             "\t\tlv2:portProperty lv2:integer , lv2:toggled ;\n";
      break;
  }
}

// the main input and output groups, the output taking its channels from the input
void GroupBlocks(const LV2Variant& variant, std::string& out)
{
  // The input block ends its statement with ".". The output block ends with ";" so it can add
  // pg:source, or it ends with a lone "." when the input has no group, as in a 3-in 2-out variant.
  for (const bool input : {true, false})
  {
    const ChannelGroup* group = FindChannelGroup(input ? variant.nInputs : variant.nOutputs);
    if (!group)
      continue;
    out += "\n<" + GroupURI(variant, input) + ">\n";
    out += std::string("\ta ") + group->groupClass + (input ? " , pg:InputGroup ;\n" : " , pg:OutputGroup ;\n");
    out += input ? "\tlv2:symbol \"main_in\" ;\n\trdfs:label \"Input\" .\n"
                 : "\tlv2:symbol \"main_out\" ;\n\trdfs:label \"Output\" ;\n";
    if (!input)
      out += FindChannelGroup(variant.nInputs) ? "\tpg:source <" + GroupURI(variant, true) + "> .\n" : "\t.\n";
  }
}

// Optional lines appear only for non-null description fields. The main input and output refer to
// the group blocks that GroupBlocks writes for the same counts.
void DescriptionLines(const LV2Variant& variant, const LV2Description& description, std::string& out)
{
  if (description.license)
    out += std::string("\tdoap:license <") + description.license + "> ;\n";
  if (description.comment)
    out += "\trdfs:comment " + Quoted(description.comment) + " ;\n";
  if (FindChannelGroup(variant.nInputs))
    out += "\tpg:mainInput <" + GroupURI(variant, true) + "> ;\n";
  if (FindChannelGroup(variant.nOutputs))
    out += "\tpg:mainOutput <" + GroupURI(variant, false) + "> ;\n";
}

void PluginBlock(const IPlugLV2& plug, const LV2Variant& variant, const LV2Description& description, std::string& out)
{
  // A class equal to lv2:Plugin is not repeated; "lv2:EQPlugin" gives "lv2:Plugin , lv2:EQPlugin".
  const std::string classes =
    std::string(description.pluginClass) == "lv2:Plugin" ? "lv2:Plugin" : "lv2:Plugin , " + std::string(description.pluginClass);
  out += "\n<" + variant.uri + ">\n"
         "\ta " + classes + " ;\n"
         "\tdoap:name " + Quoted(variant.name) + " ;\n"
         "\tdoap:maintainer [ foaf:name " + Quoted(plug.GetMakerName()) + " ] ;\n";
  DescriptionLines(variant, description, out);
  // Only the minor and bugfix parts are written, as LV2's minorVersion and microVersion.
  const int32_t version = plug.GetPluginVersion(false);
  out += "\tlv2:minorVersion " + std::to_string(VersionMinor(version)) + " ;\n";
  out += "\tlv2:microVersion " + std::to_string(VersionBugfix(version)) + " ;\n";
  out += "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
         "\topts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
         "\tlv2:extensionData state:interface ;\n";

  const std::vector<LV2Port> ports = LV2Ports(plug, variant);
  // Each port opens with "[" and closes the previous one with "] , [", so after the loop one "] "
  // is left to close the last port. lv2:index is the port's position in the list from LV2Ports.
  for (size_t i = 0; i < ports.size(); ++i)
  {
    out += i == 0 ? "\tlv2:port [\n" : "\t] , [\n";
    out += std::string("\t\ta ") + PortClasses(ports[i].kind) + " ;\n";
    out += "\t\tlv2:index " + std::to_string(i) + " ;\n";
    out += "\t\tlv2:symbol " + Quoted(ports[i].symbol) + " ;\n";
    out += "\t\tlv2:name " + Quoted(ports[i].name) + " ;\n";
    PortBody(plug, variant, ports[i], out);
  }
  out += ports.empty() ? "" : "\t] ";
  out += ".\n";
  GroupBlocks(variant, out);
}

} // namespace

std::string LV2ManifestTurtle(const IPlugLV2& plug, const std::string& binaryName, const std::string& ttlName,
                              const std::string& uiBinaryName)
{
  std::string out = "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                    "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n";
  const std::string uiURI = LV2UIURI(plug);
  // Writes one entry per variant, each pointing at the same binary and description file and
  // linking the same UI URI when a UI binary is named.
  for (const LV2Variant& v : LV2Variants(plug, plug))
  {
    out += "\n<" + v.uri + ">\n"
           "\ta lv2:Plugin ;\n"
           "\tlv2:binary <" + binaryName + "> ;\n";
    // An empty uiBinaryName leaves out both the ui:ui links and the UI block below.
    if (!uiBinaryName.empty())
      out += "\tui:ui <" + uiURI + "> ;\n";
    out += "\trdfs:seeAlso <" + ttlName + "> .\n";
  }
  // the editor embeds in the host's window and draws from the host's idle calls
  if (!uiBinaryName.empty())
    out += "\n<" + uiURI + ">\n"
           "\ta ui:X11UI ;\n"
           "\tui:binary <" + uiBinaryName + "> ;\n"
           "\tlv2:requiredFeature ui:parent , ui:idleInterface ;\n"
           "\tlv2:optionalFeature ui:resize , ui:touch ;\n"
           "\tlv2:extensionData ui:idleInterface .\n";
  return out;
}

std::string LV2PluginTurtle(const IPlugLV2& plug, const LV2Description& description)
{
  std::string out = kPrefixes;
  // Every variant goes into one file after a single set of prefixes, which matches the single
  // seeAlso that the manifest gives each variant.
  for (const LV2Variant& v : LV2Variants(plug, plug))
    PluginBlock(plug, v, description, out);
  return out;
}

} // namespace iplug
