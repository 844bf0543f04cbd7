#pragma once
#include <string>
// The top-level report of an error that nothing caught: the error's context line
// if it has one, "Unhandled exception: ", the message, the error kind and the call
// trace of the throw on standard error, then exit status 1.

// Makes every uncaught error end the program with the report. The handler runs
// before the stack unwinds, so the trace shows where the error was raised.
void install_fatal_report();

// The report's text for the error being handled (without the trace).
std::string fatal_report_head();

// Prints the report of the error being handled with the current call trace
// and ends the process with status 1.
[[noreturn]] void report_current_error_and_exit();
