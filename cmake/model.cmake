# The layers that need neither the engine nor the world of a running game: the
# ECS framework, the game model and the level maps (files, templates, generator,
# route model). The main build and the fuzz build both take them from here.
# Expects PCG_INCLUDE_DIR and nlohmann_json; finds simdjson, the level files' fast parser,
# and Boost, whose call trace the fatal report prints.
get_filename_component(QV_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# The random source's generator is a header-only library without a CMake
# package of its own; a target names it where it is used.
add_library(pcg::pcg INTERFACE IMPORTED)
target_include_directories(pcg::pcg INTERFACE ${PCG_INCLUDE_DIR})
find_package(Boost REQUIRED)

# One library per layer, each linking only the layers below it. A layer's
# headers live in its include/ folder (the only folder others see); its
# sources beside it stay private.
function(qv_layer name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${dir}/include)
endfunction()

# The ECS framework; it links nothing and names no component (a catalogue
# supplied from above does).
qv_layer(qv_ecs ${QV_ROOT}/src/ecs)

# The game model: the component catalogue, the tuning record and its reader,
# the random source, the resource numbers, the program-wide lists and the
# fatal report.
qv_layer(qv_game ${QV_ROOT}/src/game)
target_link_libraries(qv_game PUBLIC qv_ecs PRIVATE pcg::pcg Boost::headers ${CMAKE_DL_LIBS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Function names in the call trace of the fatal-error report.
  target_link_libraries(qv_game PRIVATE backtrace)
endif()

# The level maps: level files, room templates, the generator and the route model.
qv_layer(qv_level ${QV_ROOT}/src/level)
find_package(simdjson REQUIRED)
target_link_libraries(qv_level PUBLIC qv_game nlohmann_json::nlohmann_json PRIVATE simdjson::simdjson)
