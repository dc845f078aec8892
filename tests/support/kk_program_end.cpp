#include "kk_program_end.h"

bool kk_program_ended_b(QProcess* process) {
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(kk_program_end_bound_ms) &&
        process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kk_program_end_bound_ms);
        return false;
    }
    // A program that never started did not end either.
    return process->error() != QProcess::FailedToStart;
}
