# Helpers for the feature folders. Each folder of the two layers has a small CMakeLists.txt that
# names its own files, so adding a feature never edits a shared build file.

# Adds every feature folder below the current one that has its own CMakeLists.txt.
function(corvale_add_feature_folders)
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    get_filename_component(dir ${list} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# A core folder: every .cpp file in it belongs to CorvaleCore.
function(corvale_core_folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(CorvaleCore PRIVATE ${sources})
endfunction()

# Adds the named types (Name.h and, where it exists, Name.cpp) of the current folder to a target.
function(_corvale_types target)
  foreach(name IN LISTS ARGN)
    set(found FALSE)
    foreach(ext h cpp)
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.${ext})
        target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${name}.${ext})
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no ${name}.h or ${name}.cpp")
    endif()
  endforeach()
endfunction()

# Application folders: services (platform access, networking, the model, feature services; no Qt
# Widgets) and views (windows, panes, sheets, menus).
function(corvale_services)
  _corvale_types(CorvaleServices ${ARGN})
endfunction()
function(corvale_views)
  _corvale_types(CorvaleViews ${ARGN})
endfunction()
# What the application shares with our other programs: keeping files (Qt Core only).
function(corvale_files)
  _corvale_types(CorvaleFiles ${ARGN})
endfunction()

# Uses ccache when it is installed. Its cache lives outside the clone, so a second build of another
# checkout on the same machine reuses it; the sloppiness settings let it cache precompiled headers.
function(corvale_use_ccache)
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" ${CCACHE_PROGRAM} PARENT_SCOPE)
  endif()
endfunction()

# Compiles a target's .cpp files a folder at a time: the files of one folder, split into groups of at
# most sixteen, each group as one translation unit, so the headers they share are read and their templates
# compiled once per group rather than once per file. A file added to a folder regroups only that folder.
# Files whose file-local names (anonymous namespace, using-directives) or system headers clash with another
# file of their folder are listed after ALONE, relative to the current folder, and compiled on their own.
function(corvale_unity_by_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ALONE")
  set(per_group 16)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  foreach(alone IN LISTS arg_ALONE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${alone})
  endforeach()
  foreach(src IN LISTS sources)
    get_filename_component(dir ${src} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    list(APPEND keys ${key})
    list(APPEND files_${key} ${src})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key IN LISTS keys)
    list(LENGTH files_${key} count)
    math(EXPR groups "(${count} + ${per_group} - 1) / ${per_group}")
    set(index 0)
    foreach(src IN LISTS files_${key})
      math(EXPR group "${index} % ${groups}")
      math(EXPR index "${index} + 1")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${group}")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
