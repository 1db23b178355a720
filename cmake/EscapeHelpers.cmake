# escape_glob_sources(VAR DIR...) collects the .cpp files below each DIR. Files under a folder
# named "sdl" are left out: they belong to the desktop backends, not to the headless core.
function(escape_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(FILTER found EXCLUDE REGEX "/sdl/")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# escape_add_test_suite(NAME DIR [LIBS...]) builds one GoogleTest program from the .cpp files
# of a tests/ folder and registers its cases with CTest. A folder with no sources is skipped.
# A suite that links engine_sdl measures its labels with the real fonts.
function(escape_add_test_suite name dir)
  escape_glob_sources(sources "${dir}")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} escape_test_support GTest::gtest GTest::gmock escape_warnings)
  if("engine_sdl" IN_LIST ARGN AND TARGET escape_test_real_fonts)
    target_link_libraries(${name} PRIVATE escape_test_real_fonts)
  endif()
  target_compile_definitions(${name} PRIVATE ESCAPE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
