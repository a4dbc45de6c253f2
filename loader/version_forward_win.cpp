#include "loader/version_forward.h"

#include <winver.h>

#include <cwchar>

extern "C" {
// Zero-initialised, so every slot starts empty: the first call through any stub goes through
// VersionTarget, and module stays null until a load succeeds.
VersionForwardTable g_version_forward = {};
}

namespace {

// The names handed to GetProcAddress. Index i must be the slot number that forward_stub gives the
// same name, and the index of its entries in kMissing and kStubs.
const char* const kSlotNames[kForwardedVersionFunctions] = {
    "GetFileVersionInfoA",       "GetFileVersionInfoByHandle", "GetFileVersionInfoExA",
    "GetFileVersionInfoExW",     "GetFileVersionInfoSizeA",    "GetFileVersionInfoSizeExA",
    "GetFileVersionInfoSizeExW", "GetFileVersionInfoSizeW",    "GetFileVersionInfoW",
    "VerFindFileA",              "VerFindFileW",               "VerInstallFileA",
    "VerInstallFileW",           "VerQueryValueA",             "VerQueryValueW",
};

// Stand-ins for a missing system function: the failure result of the function's
// own form, with ERROR_PROC_NOT_FOUND as the reason. Their signatures must be
// exact: in the 32-bit build the callee removes the arguments.
BOOL WINAPI MissingInfo(LPCVOID, DWORD, DWORD, LPVOID) {
  SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}
BOOL WINAPI MissingInfoByHandle(DWORD, HANDLE, LPVOID*, LPDWORD) {
  SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}
BOOL WINAPI MissingInfoEx(DWORD, LPCVOID, DWORD, DWORD, LPVOID) {
  SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}
DWORD WINAPI MissingInfoSize(LPCVOID, LPDWORD handle) {
  // The handle out-parameter is zeroed when one is given, so a caller that reads it after the
  // failed size query sees 0.
  if (handle != nullptr) *handle = 0;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return 0;
}
DWORD WINAPI MissingInfoSizeEx(DWORD, LPCVOID, LPDWORD handle) {
  if (handle != nullptr) *handle = 0;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return 0;
}
// No result of this function means failure; "file in use" makes an installer stop
// rather than write anywhere.
DWORD WINAPI MissingFindFile(DWORD, LPCVOID, LPCVOID, LPCVOID, LPVOID, PUINT current_length, LPVOID,
                             PUINT destination_length) {
  // Both length out-parameters are zeroed when given, so a caller that reads them after the
  // failure sees 0.
  if (current_length != nullptr) *current_length = 0;
  if (destination_length != nullptr) *destination_length = 0;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return VFF_FILEINUSE;
}
DWORD WINAPI MissingInstallFile(DWORD, LPCVOID, LPCVOID, LPCVOID, LPCVOID, LPCVOID, LPVOID, PUINT) {
  SetLastError(ERROR_PROC_NOT_FOUND);
  // VIF_CANNOTREADSRC is a failure bit of the install result, so the caller sees the install as
  // failed.
  return VIF_CANNOTREADSRC;
}
BOOL WINAPI MissingQueryValue(LPCVOID, LPCVOID, LPVOID* buffer, PUINT length) {
  // The buffer pointer and length are cleared, so a caller that reads them after the FALSE return
  // gets null and 0.
  if (buffer != nullptr) *buffer = nullptr;
  if (length != nullptr) *length = 0;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}

void* const kMissing[kForwardedVersionFunctions] = {
    reinterpret_cast<void*>(&MissingInfo),        reinterpret_cast<void*>(&MissingInfoByHandle),
    reinterpret_cast<void*>(&MissingInfoEx),      reinterpret_cast<void*>(&MissingInfoEx),
    reinterpret_cast<void*>(&MissingInfoSize),    reinterpret_cast<void*>(&MissingInfoSizeEx),
    reinterpret_cast<void*>(&MissingInfoSizeEx),  reinterpret_cast<void*>(&MissingInfoSize),
    reinterpret_cast<void*>(&MissingInfo),        reinterpret_cast<void*>(&MissingFindFile),
    reinterpret_cast<void*>(&MissingFindFile),    reinterpret_cast<void*>(&MissingInstallFile),
    reinterpret_cast<void*>(&MissingInstallFile), reinterpret_cast<void*>(&MissingQueryValue),
    reinterpret_cast<void*>(&MissingQueryValue),
};

// Finds the module that holds this code from one of its own addresses. The unchanged-refcount flag
// means the handle needs no FreeLibrary, and self stays null if the call fails.
HMODULE OwnModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &self);
  return self;
}

}  // namespace

// The stubs. A stub whose slot is set jumps at once; otherwise it asks VersionTarget,
// keeping the argument registers (64-bit) or leaving the caller's stack as it found
// it (32-bit), and jumps to the answer.
#if defined(_WIN64)
__asm__(R"(
.macro forward_stub name, slot
  .text
  .p2align 4
  .globl Forward_\name
  .def Forward_\name; .scl 2; .type 32; .endef
  .seh_proc Forward_\name
Forward_\name:
  movq g_version_forward+8*\slot(%rip), %rax
  testq %rax, %rax
  jz 1f
  jmpq *%rax
1:
  movq %rcx, 8(%rsp)
  movq %rdx, 16(%rsp)
  movq %r8, 24(%rsp)
  movq %r9, 32(%rsp)
  subq $40, %rsp
  .seh_stackalloc 40
  .seh_endprologue
  movl $\slot, %ecx
  call VersionTarget
  addq $40, %rsp
  movq 8(%rsp), %rcx
  movq 16(%rsp), %rdx
  movq 24(%rsp), %r8
  movq 32(%rsp), %r9
  jmpq *%rax
  .seh_endproc
.endm
)");
#else
// 32-bit stub: the slot is pushed as VersionTarget's only argument and popped by the stub itself.
// That leaves the caller's arguments and return address where they were before the final jump. The
// symbols carry the leading underscore of 32-bit C names.
__asm__(R"(
.macro forward_stub name, slot
  .text
  .p2align 4
  .globl _Forward_\name
  .def _Forward_\name; .scl 2; .type 32; .endef
_Forward_\name:
  movl _g_version_forward+4*\slot, %eax
  testl %eax, %eax
  jz 1f
  jmp *%eax
1:
  pushl $\slot
  call _VersionTarget
  addl $4, %esp
  jmp *%eax
.endm
)");
#endif

// One stub per slot. The number after each name is its slot index and must agree with kSlotNames,
// kMissing and kStubs.
__asm__(R"(
forward_stub GetFileVersionInfoA, 0
forward_stub GetFileVersionInfoByHandle, 1
forward_stub GetFileVersionInfoExA, 2
forward_stub GetFileVersionInfoExW, 3
forward_stub GetFileVersionInfoSizeA, 4
forward_stub GetFileVersionInfoSizeExA, 5
forward_stub GetFileVersionInfoSizeExW, 6
forward_stub GetFileVersionInfoSizeW, 7
forward_stub GetFileVersionInfoW, 8
forward_stub VerFindFileA, 9
forward_stub VerFindFileW, 10
forward_stub VerInstallFileA, 11
forward_stub VerInstallFileW, 12
forward_stub VerQueryValueA, 13
forward_stub VerQueryValueW, 14
)");

extern "C" {
void Forward_GetFileVersionInfoA();
void Forward_GetFileVersionInfoByHandle();
void Forward_GetFileVersionInfoExA();
void Forward_GetFileVersionInfoExW();
void Forward_GetFileVersionInfoSizeA();
void Forward_GetFileVersionInfoSizeExA();
void Forward_GetFileVersionInfoSizeExW();
void Forward_GetFileVersionInfoSizeW();
void Forward_GetFileVersionInfoW();
void Forward_VerFindFileA();
void Forward_VerFindFileW();
void Forward_VerInstallFileA();
void Forward_VerInstallFileW();
void Forward_VerQueryValueA();
void Forward_VerQueryValueW();
}

namespace {

// The stub addresses in slot order, handed out by VersionStub.
void (*const kStubs[kForwardedVersionFunctions])() = {
    &Forward_GetFileVersionInfoA,       &Forward_GetFileVersionInfoByHandle, &Forward_GetFileVersionInfoExA,
    &Forward_GetFileVersionInfoExW,     &Forward_GetFileVersionInfoSizeA,    &Forward_GetFileVersionInfoSizeExA,
    &Forward_GetFileVersionInfoSizeExW, &Forward_GetFileVersionInfoSizeW,    &Forward_GetFileVersionInfoW,
    &Forward_VerFindFileA,              &Forward_VerFindFileW,               &Forward_VerInstallFileA,
    &Forward_VerInstallFileW,           &Forward_VerQueryValueA,             &Forward_VerQueryValueW,
};

}  // namespace

// A slot outside 0 to 14 gives an empty name instead of reading outside kSlotNames.
const char* VersionSlotName(int slot) {
  return slot >= 0 && slot < kForwardedVersionFunctions ? kSlotNames[slot] : "";
}

// Uses the same range check as VersionSlotName; outside it the result is nullptr.
void* VersionStub(int slot) {
  return slot >= 0 && slot < kForwardedVersionFunctions ? reinterpret_cast<void*>(kStubs[slot]) : nullptr;
}

void LoadSystemVersionLib() {
  // Once a module has been published, the table is complete and nothing is loaded again.
  if (__atomic_load_n(&g_version_forward.module, __ATOMIC_ACQUIRE) != nullptr) return;
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  const wchar_t kName[] = L"\\version.dll";
  // A result of 0 means the call failed, and a buffer that was too small yields a result of at
  // least MAX_PATH. Room must also remain for the 12 characters of kName and the terminator. For
  // example, a 19-character folder gives 19 + 12 = 31, which is under MAX_PATH, so the path is
  // built.
  if (length == 0 || length + wcslen(kName) >= MAX_PATH) return;
  wcscat(path, kName);
  // The full system-folder path is loaded, not the bare name.
  HMODULE module = LoadLibraryW(path);
  // A loader that resolves the name to this library would make every stub jump to
  // itself.
  if (module != nullptr && module == OwnModule()) {
    // Drops the reference that LoadLibraryW just added to this module.
    FreeLibrary(module);
    module = nullptr;
  }
  // With no module, nothing is published, so a later empty-slot call through VersionTarget tries
  // the load again.
  if (module == nullptr) return;
  for (int slot = 0; slot < kForwardedVersionFunctions; ++slot) {
    void* function = reinterpret_cast<void*>(GetProcAddress(module, kSlotNames[slot]));
    __atomic_store_n(&g_version_forward.slots[slot], function, __ATOMIC_RELAXED);
  }
  // Published last: a thread that sees the module sees every slot.
  __atomic_store_n(&g_version_forward.module, module, __ATOMIC_RELEASE);
}

extern "C" void* VersionTarget(int slot) {
  if (slot < 0 || slot >= kForwardedVersionFunctions) return nullptr;
  void* target = __atomic_load_n(&g_version_forward.slots[slot], __ATOMIC_ACQUIRE);
  if (target == nullptr) {
    LoadSystemVersionLib();
    target = __atomic_load_n(&g_version_forward.slots[slot], __ATOMIC_ACQUIRE);
  }
  return target != nullptr ? target : kMissing[slot];
}
