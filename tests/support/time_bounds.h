#pragma once

// Bounds on the time a wait takes that hold on a slow or loaded machine: the
// sanitizer build, other programs on the same cores, a virtual machine whose
// host takes the processor away.
//
// A wait that misses its event sits out its whole time-out; one that gets it
// ends long before, however loaded the machine is.  So an event a test waits
// for gets a time-out that is ample anywhere (kEventTimeout), and a wait that
// must end on its event is held to end a second short of its time-out
// (shortOfTimeout), not to a figure near its usual length.  The link rounds
// its deadlines to the whole second, so its waits that miss last at least
// half a second less than their time-out: still more than that bound.
//
// A wait that spins keeps its thread running or ready to run all the time; a
// wait that sleeps leaves it asleep but for the moments it goes to sleep and
// wakes up.  Its processor time tells them apart only on an idle machine: on
// a loaded one a spinning thread waits for its turn most of the time, and a
// virtual machine counts the time its host takes the processor away to the
// thread that held it.  So a wait is held to sleep for more than half of
// its length (threadSleepSeconds): a sleeping wait sleeps nearly all of it on
// any machine, a spinning one none of it but what a host may take away.

#include <cstdio>

#include <time.h>

namespace vlm::test {

// The time-out, in seconds, of a wait for an event that comes at once or
// soon after (bytes written, a line changed, a message posted).
inline constexpr double kEventTimeout = 5.0;

// The time-out, in milliseconds, of a program a test runs to its end (a
// PDF or bar-code reader): on a loaded machine one may take many times its
// usual second or two, and one that hangs fails the test after it.
inline constexpr int kProgramTimeoutMs = 300'000;

// The longest a wait with a time-out of `seconds` may last when it ends on
// its event.
inline constexpr double shortOfTimeout(double seconds)
{
    return seconds - 1.0;
}

// A clock that runs only while the calling thread sleeps: the monotonic
// clock less the thread's processor time and the time it waited for a
// processor (the scheduler's count, the second figure of
// /proc/thread-self/schedstat, in nanoseconds; where the kernel keeps none,
// processor time alone).  Two readings tell how long it slept between them.
inline double threadSleepSeconds()
{
    timespec now{};
    timespec ran{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ran);
    unsigned long long onProcessor = 0;
    unsigned long long waited = 0;
    if (std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(f, "%llu %llu", &onProcessor, &waited) != 2)
            waited = 0;
        std::fclose(f);
    }
    return static_cast<double>(now.tv_sec - ran.tv_sec) + static_cast<double>(now.tv_nsec - ran.tv_nsec) / 1e9
           - static_cast<double>(waited) / 1e9;
}

}  // namespace vlm::test
