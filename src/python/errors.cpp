// Library errors as Python exceptions: bad input ValueError, unreadable
// files OSError (or the subclass of its errno), both with the diagnostic the
// commands print.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "python/bindings.h"

namespace qorn::python {

namespace {

PyObject* os_error_type(int error) {
  switch (error) {
    case ENOENT:
      return PyExc_FileNotFoundError;
    case EACCES:
    case EPERM:
      return PyExc_PermissionError;
    case EISDIR:
      return PyExc_IsADirectoryError;
    case ENOTDIR:
      return PyExc_NotADirectoryError;
    default:
      return PyExc_OSError;
  }
}

// OSError(message) with errno set: str() of it is the message alone (a
// strerror or filename would change it).
void raise_os_error(const FileError& e) {
  PyObject* type = os_error_type(e.error());
  py::object exception = py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", e.what()));
  if (!exception) return;  // the call set its own error
  exception.attr("errno") = e.error();
  PyErr_SetObject(type, exception.ptr());
}

}  // namespace

int unreadable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status {};
  const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  ::close(fd);
  return folder ? EISDIR : 0;
}

void bind_errors(py::module_&) {
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const FileError& e) {
      raise_os_error(e);
    } catch (const InputError& e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });
}

}  // namespace qorn::python
