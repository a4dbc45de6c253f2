// The 32-bit call of a game function: one sequence serves the thiscall, stdcall
// and cdecl forms. Arguments go on the stack right to left, the object in ECX (the
// caller passes 0 for the free forms), and the stack pointer comes back from the
// frame pointer afterwards, so it is right whether the callee removed its
// arguments (thiscall, stdcall) or left that to us (cdecl), and even when a callee
// removes a different number than we pushed.
//
// uint32_t kr_game_call_x86(uint32_t function, uint32_t self, const uint32_t* args,
//                           int count), cdecl; returns EAX.
//
// Nothing else lives in this file: native tests run its assembled bytes in a CPU
// emulator, which needs the sequence free of relocations.

#if defined(__i386__)
__asm__(
    ".text\n"
    ".globl kr_game_call_x86\n"
    ".p2align 4\n"
    "kr_game_call_x86:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %esi\n"
    "  movl 20(%ebp), %ecx\n"   // count
    "  movl 16(%ebp), %esi\n"   // args
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jle 2f\n"
    "  pushl -4(%esi,%ecx,4)\n"  // the last argument first
    "  decl %ecx\n"
    "  jmp 1b\n"
    "2:\n"
    "  movl 12(%ebp), %ecx\n"   // self
    "  cld\n"
    "  call *8(%ebp)\n"
    "  leal -4(%ebp), %esp\n"
    "  popl %esi\n"
    "  popl %ebp\n"
    "  ret\n");
#endif
