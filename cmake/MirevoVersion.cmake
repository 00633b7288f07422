# Each of our executables carries its four-part version in a dedicated ELF section,
# read back by GetFileVersionString. Link `mirevo_version` into every program.
set(MIREVO_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/FileVersionStamp.cpp.in
               ${CMAKE_BINARY_DIR}/generated/FileVersionStamp.cpp @ONLY)
add_library(mirevo_version OBJECT ${CMAKE_BINARY_DIR}/generated/FileVersionStamp.cpp)
