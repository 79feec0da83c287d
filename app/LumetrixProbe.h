// A test hook of the program, for the smoke test and the start-up benchmark, which drive the
// real program from outside. Off unless the environment variable LUMETRIX_PROBE is set; then the
// window is a TxfrmLumetrixMain that also talks on standard output:
//   LUMETRIX_PROBE=1        at its first frame on the screen "first-frame", then
//                           "bounds <x> <y> <w> <h>" and "at <name> <x> <y>" (screen centres of
//                           the first section's header, the K reading, a bare part of the
//                           window's header ("header") and the minimise, maximise and close
//                           buttons, where they show) and "end"; on F12 "field <name>=<text>" for
//                           every field, "state normal|minimized|maximized", the "bounds" and
//                           "at" lines again and "end"; "exit" when the loop ended.
//   LUMETRIX_PROBE=startup  at its first frame "elapsed_ms=<ms>" since the CLOCK_MONOTONIC time in
//                           nanoseconds that LUMETRIX_PROBE_START holds; it then opens every
//                           section and ends the loop at the frame that shows them.
#pragma once

// Registers the program's window with the application, probed or plain.
void CreateMainForm();
// Says "exit" when probing.
void ProbeLoopEnded();
