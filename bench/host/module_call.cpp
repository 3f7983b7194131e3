// Calls into module code through a frame that restores the stack, whatever the routine pops.
#include "bench/host/guard.h"

#include "bench/host/guard_state.h"

// bench_call(routine, args, count): copies the arguments to a 16-byte aligned stack, calls, and
// restores the stack pointer from the frame pointer; callee-saved registers are kept as well.
// The floating-point stack is emptied afterwards, less the result bench_call_f64 takes.
#if defined(_WIN32)
#define BENCH_CALL_TYPE(name)
#else
#define BENCH_CALL_TYPE(name) ".hidden " #name "\n.type " #name ", @function\n"
#endif

#define BENCH_CALL_BODY                                                                                      \
    "push %ebp\n"                                                                                            \
    "mov %esp, %ebp\n"                                                                                       \
    "push %ebx\n"                                                                                            \
    "push %esi\n"                                                                                            \
    "push %edi\n"                                                                                            \
    "mov 16(%ebp), %ecx\n"                                                                                   \
    "lea (,%ecx,4), %eax\n"                                                                                  \
    "sub %eax, %esp\n"                                                                                       \
    "and $-16, %esp\n"                                                                                       \
    "mov 12(%ebp), %edx\n"                                                                                   \
    "1:\n"                                                                                                   \
    "test %ecx, %ecx\n"                                                                                      \
    "jz 2f\n"                                                                                                \
    "dec %ecx\n"                                                                                             \
    "mov (%edx,%ecx,4), %eax\n"                                                                              \
    "mov %eax, (%esp,%ecx,4)\n"                                                                              \
    "jmp 1b\n"                                                                                               \
    "2:\n"                                                                                                   \
    "cld\n"                                                                                                  \
    "call *8(%ebp)\n"                                                                                        \
    "cld\n"

asm(".text\n"
    ".globl bench_call32\n" BENCH_CALL_TYPE(
        bench_call32) "bench_call32:\n" BENCH_CALL_BODY "emms\n"
                      "lea -12(%ebp), %esp\n"
                      "pop %edi\n"
                      "pop %esi\n"
                      "pop %ebx\n"
                      "pop %ebp\n"
                      "ret\n"
                      ".globl bench_call64\n" BENCH_CALL_TYPE(
                          bench_call64) "bench_call64:\n" BENCH_CALL_BODY
                                        // The result goes through memory, so that nothing else is left on the
                                        // stack of registers.
                                        "sub $8, %esp\n"
                                        "fstpl (%esp)\n"
                                        "emms\n"
                                        "fldl (%esp)\n"
                                        "lea -12(%ebp), %esp\n"
                                        "pop %edi\n"
                                        "pop %esi\n"
                                        "pop %ebx\n"
                                        "pop %ebp\n"
                                        "ret\n");
