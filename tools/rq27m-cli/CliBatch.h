// The batch: one module after another on the same port, the operator swapping them.
//
// Decisions:
// - How a new module is recognised: modules carry nothing that tells them apart, so the batch
//   goes by presence. After a module is done it probes with the read command every --poll ms;
//   the first probe left unanswered for --poll ms means the module has been removed. Then it
//   probes again until a module answers: that is the next module. Each row has its own
//   time-out (--wait, counted from the end of the previous row) for both steps; when it runs
//   out, the row is reported "no-answer" (with the reason) and the batch goes on with the next
//   row, so one dead module does not stop the line.
// - The answer to the probe that found the module is also the read the write is built from:
//   cells left empty in the plan keep the module's own bytes.
// - Every module is written and then read back; the ten parameter bytes read back must equal
//   those written ("ok"), else "mismatch". A module that stops answering part-way is
//   "no-answer"; a port that stops taking data is "error" and ends the batch (the adapter is
//   gone, every further row would fail the same way).
// - Each report row is written with one write() as soon as its module is done, so a batch
//   stopped in any way loses no finished row. An existing report is appended to when its
//   header is ours, refused otherwise; the report is locked against a second batch.
// - Ctrl+C: while waiting for a module the batch stops at once; while a module is being
//   programmed it finishes that module (write and read-back take a few frames) and then stops.
//   The summary is printed either way. A second Ctrl+C ends the program at once.
#pragma once

#include "CliArgs.h"

namespace cli {

// Runs "batch PLAN.csv --report OUT.csv"; returns the exit code (the worst row: 2, 4, then 3;
// 130 when stopped by Ctrl+C).
int RunBatch(const TOptions& options);

}  // namespace cli
