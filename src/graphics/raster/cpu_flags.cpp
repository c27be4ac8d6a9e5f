// CPUID probe for MMX and the switches that follow it.
#include "graphics/raster/cpu_flags.h"

#include <cstdint>

#include "graphics/context.h"
#include "graphics/raster/blit_table.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vesqua::graphics {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// CPUID exists when the ID bit (21) of EFLAGS can be toggled.
bool HasCpuid() {
  uintptr_t before = 0, after = 0;
#if defined(__x86_64__)
  // Step over the red zone: the pushes must not overwrite the caller's locals.
  asm volatile(
      "sub $128, %%rsp\n\t"
      "pushfq\n\t"
      "pop %0\n\t"
      "mov %0, %1\n\t"
      "xor $0x200000, %1\n\t"
      "push %1\n\t"
      "popfq\n\t"
      "pushfq\n\t"
      "pop %1\n\t"
      "push %0\n\t"
      "popfq\n\t"
      "add $128, %%rsp"
      : "=&r"(before), "=&r"(after)
      :
      : "cc", "memory");
#else
  asm volatile(
      "pushfl\n\t"
      "pop %0\n\t"
      "mov %0, %1\n\t"
      "xor $0x200000, %1\n\t"
      "push %1\n\t"
      "popfl\n\t"
      "pushfl\n\t"
      "pop %1\n\t"
      "push %0\n\t"
      "popfl"
      : "=&r"(before), "=&r"(after)
      :
      : "cc", "memory");
#endif
  return ((before ^ after) & 0x200000) != 0;
}
#endif

}  // namespace

int IsMmxSupported() {
#if defined(__x86_64__) || defined(__i386__)
  if (!HasCpuid()) return 0;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0, eax, ebx, ecx, edx);
  if (eax == 0) return 0;  // no leaf 1
  __cpuid(1, eax, ebx, ecx, edx);
  const bool mmx = (edx & 0x800000) != 0;
  // The two-pixel forms are written with SSE2; without it they are absent.
  return mmx && Blit32MmxTable[kBlitCopy] != nullptr ? 1 : 0;
#else
  return 0;
#endif
}

void CpuFlags::Reset() {
  mmx_supported = IsMmxSupported() != 0;
  use_mmx = mmx_supported;
}

CpuFlags& GetCpuFlags() {
  return Context().cpu;
}

void InitCpuFlags() {
  GetCpuFlags().Reset();
}

void EnableFastBlit(bool on) {
  CpuFlags& flags = GetCpuFlags();
  if (flags.mmx_supported) flags.use_mmx = on;
}

void StartBlitForms(bool plain_only) {
  InitCpuFlags();
  if (plain_only) EnableFastBlit(false);
}

}  // namespace vesqua::graphics
