# Exceptions: WebAssembly's own (the frame loop's per-callback error boundary costs nothing
# until something throws); every target is compiled and linked with the same mode.
set(TF_WEB_EXCEPTIONS -fwasm-exceptions CACHE STRING "exception mode of the browser build")
add_compile_options(${TF_WEB_EXCEPTIONS})
add_link_options(${TF_WEB_EXCEPTIONS})

# Libraries of the browser build. Emscripten's sysroot holds none of them, so:
# - nlohmann-json and stb come from the system's headers (Debian's nlohmann-json3-dev and
#   libstb-dev), reached through a directory of links so the rest of /usr/include stays out;
# - Bullet is compiled from source (cmake/BulletSource.cmake), as in the native build.
set(TF_WEB_INCLUDE ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${TF_WEB_INCLUDE})
foreach(dir nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${TF_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${TF_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

add_library(stb_headers INTERFACE)
target_include_directories(stb_headers SYSTEM INTERFACE ${TF_WEB_INCLUDE}/stb)

include(cmake/BulletSource.cmake)
