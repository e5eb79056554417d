// Library errors as Python exceptions: qorn::FileError (a file that cannot
// be read or written) OSError, or the subclass of its errno; any other
// qorn::InputError (bad input) ValueError; both with the diagnostic the
// commands print.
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
  const int error = e.reason().value();
  PyObject* type = os_error_type(error);
  py::object exception = py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", e.what()));
  if (!exception) return;  // the call set its own error
  exception.attr("errno") = error;
  PyErr_SetObject(type, exception.ptr());
}

}  // namespace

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
