/*
 * Turns an exception that reaches std::terminate into a report on standard error and ends the
 * process with status 1. install_fatal_report registers the handler, which prints the text from
 * fatal_report_head and then the stack trace. The head learns the error's type by rethrowing the
 * current exception, so it must be built while that exception is still being handled.
 */
#include "game/fatal_report.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "ecs/error.h"

#if defined(__GNUC__) && !defined(__clang__) && __has_include(<backtrace.h>)
#define BOOST_STACKTRACE_USE_BACKTRACE
#endif
#include <boost/stacktrace.hpp>

namespace {

std::string demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  // Falls back to the raw type name when demangling fails.
  return status == 0 && d ? std::string(d.get()) : std::string(name);
}

}  // namespace

[[noreturn]] void report_current_error_and_exit() {
  std::cerr << fatal_report_head() << '\n' << boost::stacktrace::stacktrace();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit runs no atexit handlers or static destructors, hence the explicit flushes before it.
  std::_Exit(1);
}

std::string fatal_report_head() {
  std::string message = "terminate called without an active exception";
  std::string kind = "unknown";
  std::string context;
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const ECS::Error& ex) {
      message = ex.what();
      kind = demangle(typeid(ex).name());
      if (!ex.context().empty()) context = ex.context() + "\n";
    } catch (const std::exception& ex) {
      message = ex.what();
      kind = demangle(typeid(ex).name());
    } catch (...) {
      message = "unknown error";
    }
  }
  return context + "Unhandled exception: " + message + " (" + kind + ")";
}

void install_fatal_report() { std::set_terminate(report_current_error_and_exit); }
