// Recursive lock of the platform layer: the stand-in for a Windows critical
// section. Storage comes from the C heap, never from the memory manager, so
// the memory manager itself can be guarded by one.
#pragma once

struct LinuxCriticalSection;

LinuxCriticalSection* CriticalSection_Create();
void CriticalSection_Destroy(LinuxCriticalSection* cs);
void CriticalSection_Enter(LinuxCriticalSection* cs);
bool CriticalSection_TryEnter(LinuxCriticalSection* cs);
void CriticalSection_Leave(LinuxCriticalSection* cs);
