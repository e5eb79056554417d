#include "support/large_stack.h"

#include <pthread.h>

#include <exception>
#include <system_error>

namespace qorn::support {

namespace {

struct Call {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* run(void* argument) {
  Call& call = *static_cast<Call*>(argument);
  try {
    (*call.work)();
  } catch (...) {
    call.failure = std::current_exception();
  }
  return nullptr;
}

void check(int error, const char* what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

void run_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  check(pthread_attr_init(&attributes), "pthread_attr_init");
  Call call{&work, nullptr};
  pthread_t thread{};
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  if (error == 0) error = pthread_create(&thread, &attributes, run, &call);
  pthread_attr_destroy(&attributes);
  check(error, "starting a thread with a large stack");
  check(pthread_join(thread, nullptr), "pthread_join");
  if (call.failure) std::rethrow_exception(call.failure);
}

}  // namespace qorn::support
