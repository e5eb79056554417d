# gemmi, header-only as Debian ships it (gemmi-dev, without a CMake
# package), with the PEGTL headers its CIF reader includes (tao-pegtl-dev).
# Sets gemmi_FOUND and gemmi_INCLUDE_DIRS.
find_path(gemmi_INCLUDE_DIR gemmi/cif.hpp)
find_path(gemmi_PEGTL_INCLUDE_DIR tao/pegtl.hpp)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(gemmi REQUIRED_VARS gemmi_INCLUDE_DIR gemmi_PEGTL_INCLUDE_DIR)
mark_as_advanced(gemmi_INCLUDE_DIR gemmi_PEGTL_INCLUDE_DIR)
if(gemmi_FOUND)
  set(gemmi_INCLUDE_DIRS ${gemmi_INCLUDE_DIR} ${gemmi_PEGTL_INCLUDE_DIR})
  list(REMOVE_DUPLICATES gemmi_INCLUDE_DIRS)
endif()
