/*
 * Makes each call of a format routine through one reused probe, then turns the probe's findings
 * into a fault text that stays until the next render.
 */
#include "cli/field_renderer.h"

namespace kvzdt::cli {
namespace {

// Stands in for a routine the module did not hand out: the field stays blank.
int32_t leave_blank(format_call* call) {
  call->output_length = call->width;
  return status_ok;
}

}  // namespace

// The probe points into storage_, so storage_ must stay declared before probe_.
FieldRenderer::FieldRenderer(format_routine routine, int32_t width, int32_t decimals)
    : routine_(routine),
      width_(width),
      decimals_(decimals),
      storage_(host::field_probe_storage(width > 0 ? width : 0)),
      probe_(storage_.data(), storage_.size()) {}

int32_t FieldRenderer::render(double value) {
  host::ProbeOptions options;
  options.fill = ' ';
  const host::CallOutcome outcome =
      probe_.call(routine_ ? routine_ : &leave_blank, value, width_, decimals_, options);
  fault_ = nullptr;
  // The first fault found is the one kept. leave_blank sets a matching length, so a missing
  // routine needs its own test.
  if (!routine_) {
    fault_ = "the module handed out no routine for the format";
  } else if (!outcome.guards_intact) {
    fault_ = "the routine wrote outside its field";
  } else if (outcome.output_length != width_) {
    fault_ = "the routine did not set output_length to the width";
  } else if (!outcome.value_intact) {
    fault_ = "the routine did not put the value back";
  }
  return outcome.status;
}

}  // namespace kvzdt::cli
