# Run before every compile of a build that uses a recorded profile (BLOCKFALL_PROFILE=use, the
# package preset): once a source is newer than the profile, the profile no longer matches it,
# and GCC stops on what it reads for the changed code. The profile then goes, and the build
# goes on without one until tools/train_profile.sh records it again.
#   cmake -DPROFILE_DIR=... -DSOURCE_DIR=... -P ProfileGuard.cmake
set(stamp "${PROFILE_DIR}/recorded")
if(NOT EXISTS "${stamp}")
  file(REMOVE_RECURSE "${PROFILE_DIR}")  # none, or a recording that did not finish
  return()
endif()
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/tools/*.cpp"
     "${SOURCE_DIR}/tools/train_profile.sh")
foreach(source IN LISTS sources)
  if(NOT "${stamp}" IS_NEWER_THAN "${source}")
    file(REMOVE_RECURSE "${PROFILE_DIR}")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    message(STATUS "The profile is older than ${name}: building without it (./run.sh records it again)")
    return()
  endif()
endforeach()
