# zd_bullet: the Bullet the engine links. On the desktop, Bullet built with threading from Debian's
# source (tools/bullet/deps.sh, once per machine into a cache); where that cannot be had, Debian's
# libbullet-dev (whose multi-threaded world runs on one core). The browser's comes from its deps.
option(ZD_BULLET_THREADS "build Bullet with threading from Debian's source for the desktop" ON)
add_library(zd_bullet INTERFACE)
if(EMSCRIPTEN OR NOT ZD_BULLET_THREADS)
  target_link_libraries(zd_bullet INTERFACE PkgConfig::BULLET)
  return()
endif()
set(launcher "")
if(CCACHE_PROGRAM)
  set(launcher ${CCACHE_PROGRAM})
endif()
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/deps.sh ${CMAKE_CXX_COMPILER} ${launcher}
                OUTPUT_VARIABLE ZD_BULLET_DIR OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${ZD_BULLET_DIR}/.complete")
  message(WARNING "Bullet with threading could not be built (tools/bullet/deps.sh): physics steps on one core")
  target_link_libraries(zd_bullet INTERFACE PkgConfig::BULLET)
  return()
endif()
message(STATUS "Bullet with threading: ${ZD_BULLET_DIR}")
target_include_directories(zd_bullet SYSTEM INTERFACE ${ZD_BULLET_DIR}/include/bullet)
target_compile_definitions(zd_bullet INTERFACE BT_THREADSAFE=1)
target_link_libraries(zd_bullet INTERFACE ${ZD_BULLET_DIR}/lib/libBulletDynamics.a
                      ${ZD_BULLET_DIR}/lib/libBulletCollision.a ${ZD_BULLET_DIR}/lib/libLinearMath.a Threads::Threads)
