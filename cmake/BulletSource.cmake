# Bullet compiled from Debian's source package of the installed version (scripts/fetch-bullet-source
# unpacks it into deps/bullet), as one static library built with the project's own compiler and
# flags: the browser build has no other Bullet, and natively a static build lets the optimiser see
# across Bullet's own calls (Debian's shared library pays position-independent calls for each).
# Sets BULLET_INCLUDE_DIRS and BULLET_LIBRARIES like CMake's FindBullet.
set(TF_BULLET_SOURCE ${CMAKE_SOURCE_DIR}/deps/bullet/src CACHE PATH
    "Bullet's src/ directory (a build of another checkout may use this one's)")
if(NOT EXISTS ${TF_BULLET_SOURCE}/btLinearMathAll.cpp)
  message(FATAL_ERROR "${TF_BULLET_SOURCE} is missing: run scripts/setup --play (or make play), which unpacks Bullet's source package there (scripts/fetch-bullet-source)")
endif()
# The three unity sources Bullet ships: only what the game links.
add_library(bullet STATIC
  ${TF_BULLET_SOURCE}/btLinearMathAll.cpp
  ${TF_BULLET_SOURCE}/btBulletCollisionAll.cpp
  ${TF_BULLET_SOURCE}/btBulletDynamicsAll.cpp)
target_include_directories(bullet SYSTEM PUBLIC ${TF_BULLET_SOURCE})
# Bullet is not ours to instrument: the sanitizer and fuzzer builds check the code that calls it.
target_compile_options(bullet PRIVATE -w -fno-sanitize=all)
set(BULLET_INCLUDE_DIRS ${TF_BULLET_SOURCE})
set(BULLET_LIBRARIES bullet)
