# Suites of the platform layer in plain C++: built here and, with MinGW, for Windows
# (tests/wine), where they run under Wine.
set(KVR_PLATFORM_SUITE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyRegistryTest.cpp
)
if(WIN32)
  list(APPEND KVR_PLATFORM_SUITE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowsRegistryTest.cpp)
else()
  list(APPEND KVR_PLATFORM_SUITE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/LegacyRegistrySettingTest.cpp)
endif()
# Files replaced whole.
set(KVR_PLATFORM_FILE_SUITE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ScratchFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AtomicFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramFolderTest.cpp
)
