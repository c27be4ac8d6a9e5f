# Raster operations in their two-pixel forms, paired with pixman's like operations.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
add_executable(raster_bench ${CMAKE_CURRENT_LIST_DIR}/raster_bench.cpp)
target_link_libraries(raster_bench PRIVATE vesqua_graphics benchmark::benchmark PkgConfig::PIXMAN)
