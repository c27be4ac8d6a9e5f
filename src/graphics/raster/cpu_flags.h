// The processor probe and the process-wide switch between the plain and the
// two-pixel (MMX) forms of the raster operations.
#pragma once

namespace vesqua::graphics {

// The two switches every blit and fill reads.
struct CpuFlags {
  bool mmx_supported = false;  // the processor can run the two-pixel forms
  bool use_mmx = false;        // they are used; never true without mmx_supported

  // Back to the probed state (as InitCpuFlags), so tests start alike.
  void Reset();
};

// The process-wide switches (main thread only), kept in the graphics
// context (graphics/context.h). They start in the probed state, so the
// two-pixel forms are the default where the processor has them.
CpuFlags& GetCpuFlags();

// Asks the processor through CPUID: 1 when it reports MMX (and the two-pixel
// forms were compiled in), else 0.
int IsMmxSupported();

// Both switches become IsMmxSupported(); done at the start of every run.
void InitCpuFlags();

// With MMX supported, use_mmx becomes `on`; otherwise nothing changes. The
// run passes false when the plain forms are asked for (-M).
void EnableFastBlit(bool on);

// What the start of a run does: InitCpuFlags, then, when the plain forms are
// asked for (the -M option), EnableFastBlit(false).
void StartBlitForms(bool plain_only);

}  // namespace vesqua::graphics
