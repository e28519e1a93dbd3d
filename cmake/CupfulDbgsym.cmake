# Run by CPack after the packages are made (CPACK_POST_BUILD_SCRIPTS). CMake 3.25 writes the
# -dbgsym package's md5sums with the absolute paths of its staging folder, so dpkg cannot
# check it, and leaves its debug files executable and its documentation out. This remakes it
# as Debian's own debug packages are: md5sums by relative path, the .debug files 0644, and
# usr/share/doc/cupful-dbgsym a link to the game's documentation.
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(_root "${_package}.tree")
  file(REMOVE_RECURSE "${_root}")
  execute_process(COMMAND dpkg-deb --raw-extract "${_package}" "${_root}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not open ${_package}")
  endif()
  file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_root}" "${_root}/usr/*")
  set(_sums "")
  foreach(_file IN LISTS _files)
    file(CHMOD "${_root}/${_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${_root}/${_file}" _md5)
    string(APPEND _sums "${_md5}  ${_file}\n")
  endforeach()
  file(WRITE "${_root}/DEBIAN/md5sums" "${_sums}")
  file(CHMOD "${_root}/DEBIAN/md5sums" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(MAKE_DIRECTORY "${_root}/usr/share/doc")
  file(CREATE_LINK cupful "${_root}/usr/share/doc/cupful-dbgsym" SYMBOLIC)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${_root}" "${_package}"
    OUTPUT_QUIET RESULT_VARIABLE _rc)
  file(REMOVE_RECURSE "${_root}")
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not rebuild ${_package}")
  endif()
endforeach()
