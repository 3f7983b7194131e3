// Calls into module code through a frame that restores the stack, whatever the routine pops.
#include "bench/host/guard.h"

#include "bench/host/guard_state.h"

// bench_call32/64(routine, args, count), and bench_call32_N(routine, args) for N arguments:
// copies the arguments to a 16-byte aligned stack, calls, and restores the stack pointer from the
// frame pointer; callee-saved registers are kept as well. The floating-point stack is emptied
// afterwards, less the result the 64-bit frames take.
#if defined(_WIN32)
#define BENCH_CALL_TYPE(name)
#else
#define BENCH_CALL_TYPE(name) ".hidden " #name "\n.type " #name ", @function\n"
#endif

// The frame's start: the callee-saved registers kept, and the arguments' address in %edx.
#define BENCH_CALL_ENTER                                                                                     \
    "push %ebp\n"                                                                                            \
    "mov %esp, %ebp\n"                                                                                       \
    "push %ebx\n"                                                                                            \
    "push %esi\n"                                                                                            \
    "push %edi\n"                                                                                            \
    "mov 12(%ebp), %edx\n"

// Any count: the arguments copied one by one below an aligned stack pointer.
#define BENCH_CALL_ANY                                                                                       \
    "mov 16(%ebp), %ecx\n"                                                                                   \
    "lea (,%ecx,4), %eax\n"                                                                                  \
    "sub %eax, %esp\n"                                                                                       \
    "and $-16, %esp\n"                                                                                       \
    "1:\n"                                                                                                   \
    "test %ecx, %ecx\n"                                                                                      \
    "jz 2f\n"                                                                                                \
    "dec %ecx\n"                                                                                             \
    "mov (%edx,%ecx,4), %eax\n"                                                                              \
    "mov %eax, (%esp,%ecx,4)\n"                                                                              \
    "jmp 1b\n"                                                                                               \
    "2:\n"

// A count the host calls with every update: the arguments in sixteen aligned bytes, no loop.
#define BENCH_CALL_FIXED_ROOM                                                                                \
    "and $-16, %esp\n"                                                                                       \
    "sub $16, %esp\n"
#define BENCH_CALL_ARG(i)                                                                                    \
    "mov " #i "*4(%edx), %eax\n"                                                                             \
    "mov %eax, " #i "*4(%esp)\n"

// The host's code runs with the direction flag clear; the routine may leave it set.
#define BENCH_CALL_CALL                                                                                      \
    "call *8(%ebp)\n"                                                                                        \
    "cld\n"

#define BENCH_CALL_LEAVE                                                                                     \
    "lea -12(%ebp), %esp\n"                                                                                  \
    "pop %edi\n"                                                                                             \
    "pop %esi\n"                                                                                             \
    "pop %ebx\n"                                                                                             \
    "pop %ebp\n"                                                                                             \
    "ret\n"

#define BENCH_CALL_RESULT32 "emms\n" BENCH_CALL_LEAVE
// The result goes through memory, so that nothing else is left on the stack of registers.
#define BENCH_CALL_RESULT64                                                                                  \
    "sub $8, %esp\n"                                                                                         \
    "fstpl (%esp)\n"                                                                                         \
    "emms\n"                                                                                                 \
    "fldl (%esp)\n" BENCH_CALL_LEAVE

#define BENCH_CALL_FRAME(name, arguments, result)                                                            \
    ".globl " #name "\n" BENCH_CALL_TYPE(name) #name ":\n" BENCH_CALL_ENTER arguments BENCH_CALL_CALL result

asm(".text\n" BENCH_CALL_FRAME(bench_call32, BENCH_CALL_ANY, BENCH_CALL_RESULT32));
asm(".text\n" BENCH_CALL_FRAME(bench_call64, BENCH_CALL_ANY, BENCH_CALL_RESULT64));
asm(".text\n" BENCH_CALL_FRAME(bench_call32_0, BENCH_CALL_FIXED_ROOM, BENCH_CALL_RESULT32));
asm(".text\n" BENCH_CALL_FRAME(bench_call32_1, BENCH_CALL_FIXED_ROOM BENCH_CALL_ARG(0), BENCH_CALL_RESULT32));
asm(".text\n" BENCH_CALL_FRAME(bench_call32_3,
                               BENCH_CALL_FIXED_ROOM BENCH_CALL_ARG(0) BENCH_CALL_ARG(1) BENCH_CALL_ARG(2),
                               BENCH_CALL_RESULT32));
asm(".text\n" BENCH_CALL_FRAME(bench_call64_1, BENCH_CALL_FIXED_ROOM BENCH_CALL_ARG(0), BENCH_CALL_RESULT64));
