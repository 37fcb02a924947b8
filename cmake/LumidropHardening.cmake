# Debian's hardening for the Linux build (what `dpkg-buildflags` hands a package build):
# checked string and memory functions, stack protector, a read-only relocation table and every
# symbol bound at start-up. Included before the targets, so that all of them get it.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# The checked functions need optimisation; a Debug build would only be warned at.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
