// The helper threads of a page: a pool of a few threads that share the numbered pieces of one
// job at a time (the stripes of a screened line, the rows of a band) with the caller's thread.
#include <windows.h>

#include <string.h>
#include <x86intrin.h>
#include <xmmintrin.h>

#include "jbase.h"
#include "rjcore.h"

namespace {

// How long a thread looks for the next line (or the last stripe) before it sleeps: about
// 50 microseconds, some lines' worth; a sleeping thread's wake-up costs more than that.
const unsigned long long kSpinCycles = 150000;

}  // namespace

// The helper threads of a page, made with the page and ended with it. Work is handed over as
// one job of numbered pieces (the stripes of a line, the rows of a band): the helpers and the
// caller take its pieces one at a time until none is left, and the caller returns once every
// piece is done and every helper is out of the job.
struct RjPool {
    int helpers;
    HANDLE thread[RJ_MAX_WORKERS];
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE wake;  // a new line (or the end)
    CONDITION_VARIABLE done;  // the last helper left the line
    unsigned generation;      // lines handed over so far (under lock)
    bool quit;
    RjWorkFn fn;              // this generation's job while it runs, else NULL (under lock)
    const void* job;
    LONG stripes;             // its pieces
    volatile LONG next;       // next stripe to take
    volatile LONG remaining;  // stripes not finished yet
    volatile LONG active;     // helpers inside the line (under lock)
    unsigned short fpuControl;  // the x87 and SSE modes of the thread that made the pool
    unsigned mxcsr;
};

namespace {

void takeStripes(RjPool* pool, RjWorkFn fn, const void* job, LONG stripes)
{
    for (;;) {
        const LONG i = InterlockedIncrement(&pool->next) - 1;
        if (i >= stripes)
            return;
        fn(job, static_cast<int>(i));
        InterlockedDecrement(&pool->remaining);
    }
}

DWORD WINAPI poolThread(void* arg)
{
    RjPool* pool = static_cast<RjPool*>(arg);
    // A new thread starts with the system's x87 precision (53 bits), not the program's 64:
    // the screens' and the colour engine's extended-precision steps must round alike here.
    __asm__ __volatile__("fldcw %0" : : "m"(pool->fpuControl));
    _mm_setcsr(pool->mxcsr);
    unsigned seen = 0;
    for (;;) {
        // Lines follow each other closely: look a moment before sleeping.
        for (const unsigned long long until = __rdtsc() + kSpinCycles;
             *static_cast<volatile unsigned*>(&pool->generation) == seen && !*static_cast<volatile bool*>(&pool->quit) &&
             __rdtsc() < until;)
            YieldProcessor();
        EnterCriticalSection(&pool->lock);
        while (pool->generation == seen && !pool->quit)
            SleepConditionVariableCS(&pool->wake, &pool->lock, INFINITE);
        if (pool->quit) {
            LeaveCriticalSection(&pool->lock);
            return 0;
        }
        seen = pool->generation;
        const RjWorkFn fn = pool->fn;
        const void* job = pool->job;
        const LONG stripes = pool->stripes;
        if (!fn) {
            // Woken after the line was over: its caller may already be setting up the next.
            LeaveCriticalSection(&pool->lock);
            continue;
        }
        ++pool->active;
        LeaveCriticalSection(&pool->lock);
        takeStripes(pool, fn, job, stripes);
        EnterCriticalSection(&pool->lock);
        if (--pool->active == 0 && pool->remaining == 0)
            WakeConditionVariable(&pool->done);
        LeaveCriticalSection(&pool->lock);
    }
}

}  // namespace

void rjPoolEnd(RjPool* pool)
{
    if (!pool)
        return;
    EnterCriticalSection(&pool->lock);
    pool->quit = true;
    LeaveCriticalSection(&pool->lock);
    WakeAllConditionVariable(&pool->wake);
    WaitForMultipleObjects(static_cast<DWORD>(pool->helpers), pool->thread, TRUE, INFINITE);
    for (int i = 0; i < pool->helpers; ++i)
        CloseHandle(pool->thread[i]);
    DeleteCriticalSection(&pool->lock);
    jMemFree(pool);
}

RjPool* rjPoolStart(int helpers)
{
    RjPool* pool = static_cast<RjPool*>(jMemAlloc(sizeof(RjPool)));
    if (!pool)
        return NULL;
    memset(pool, 0, sizeof *pool);
    InitializeCriticalSection(&pool->lock);
    InitializeConditionVariable(&pool->wake);
    InitializeConditionVariable(&pool->done);
    __asm__ __volatile__("fnstcw %0" : "=m"(pool->fpuControl));
    pool->mxcsr = _mm_getcsr();
    for (int i = 0; i < helpers && i < RJ_MAX_WORKERS; ++i) {
        HANDLE t = CreateThread(NULL, 0, poolThread, pool, 0, NULL);
        if (!t)
            break;
        pool->thread[pool->helpers++] = t;
    }
    if (pool->helpers == 0) {
        DeleteCriticalSection(&pool->lock);
        jMemFree(pool);
        return NULL;
    }
    return pool;
}

int rjPoolThreads(const RjPool* pool)
{
    return pool ? pool->helpers + 1 : 1;
}

// Every piece of the job done, on the caller's thread alone or with the page's helpers.
void rjPoolRun(RjPool* pool, RjWorkFn fn, const void* job, int stripes)
{
    if (!pool || stripes <= 1) {
        for (int i = 0; i < stripes; ++i)
            fn(job, i);
        return;
    }
    EnterCriticalSection(&pool->lock);
    pool->fn = fn;
    pool->job = job;
    pool->stripes = stripes;
    pool->next = 0;
    pool->remaining = stripes;
    ++pool->generation;
    LeaveCriticalSection(&pool->lock);
    WakeAllConditionVariable(&pool->wake);
    takeStripes(pool, fn, job, stripes);
    for (const unsigned long long until = __rdtsc() + kSpinCycles;
         (pool->remaining != 0 || pool->active != 0) && __rdtsc() < until;)
        YieldProcessor();
    EnterCriticalSection(&pool->lock);
    while (pool->remaining != 0 || pool->active != 0)
        SleepConditionVariableCS(&pool->done, &pool->lock, INFINITE);
    pool->fn = NULL;
    pool->job = NULL;
    LeaveCriticalSection(&pool->lock);
}
