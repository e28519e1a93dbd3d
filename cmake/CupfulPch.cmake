# Precompiled headers for the test programs: the test framework and the JSON library are read
# by every test source, and parsed once per program instead of once per source they take a
# share off a clean build (CI builds from scratch twice). Not for the game's own sources: with
# GCC 12 the standard library's headers, read from a precompiled header, lose their quiet as
# system headers and report false -Warray-bounds warnings. Off by default under a compiler
# launcher (ccache does not cache a source built on a precompiled header unless told to be
# sloppy about it, and a warm cache serves rebuilds better).
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_cupful_pch_default OFF)
else()
  set(_cupful_pch_default ON)
endif()
option(CUPFUL_PCH "Precompiled headers for the test programs" ${_cupful_pch_default})

# cupful_pch(TARGET [TEST]): TEST adds the test framework.
function(cupful_pch target)
  if(NOT CUPFUL_PCH)
    return()
  endif()
  set(_headers <nlohmann/json.hpp> <functional> <map> <memory> <string> <string_view> <vector>)
  if("TEST" IN_LIST ARGN)
    list(PREPEND _headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()
