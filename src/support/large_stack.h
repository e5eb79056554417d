// Running a call on a thread with a stack of a chosen size.
#pragma once

#include <cstddef>
#include <functional>

namespace qorn::support {

// Calls work() on a new thread whose stack is `stack_bytes` long and waits
// for it; an exception work() throws is thrown here.  For libraries that
// keep large arrays on the stack (Fortran automatic arrays), whose need
// grows with the problem past the 8 MiB a thread is given by default (and
// past what the main thread's limit allows).  std::thread cannot set the
// size, so this uses pthread attributes.  The stack is reserved address
// space, its pages taken only as they are touched.  Throws
// std::system_error when the thread cannot be made.
void run_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace qorn::support
