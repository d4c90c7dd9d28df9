# scrivlet_layer(FOLDER [DEPENDS LAYER...] [LIBS TARGET...] [PRIVATE_LIBS TARGET...])
# Makes the static library scrivlet_FOLDER of every source under src/FOLDER, linked publicly to
# the layers it depends on. Its headers are reached as "FOLDER/Name.h" through an include folder
# of its own in the build tree that holds only src/FOLDER, so a file sees the headers of its
# own layer and of those below it (through the links), and an include of any other fails.
function(scrivlet_layer folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.qrc)
  # Programs' own mains and the build-time tools are not part of a layer.
  list(FILTER sources EXCLUDE REGEX "/src/[a-z]+/(main|hooked_main)\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/src/help/generator/")
  # The preview's web engine is a plugin of its own (loaded when first needed), not linked in.
  list(FILTER sources EXCLUDE REGEX "/src/preview/engine/")
  add_library(scrivlet_${folder} STATIC ${sources})
  set(include_root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(scrivlet_${folder} PUBLIC ${include_root})
  foreach(dependency ${LAYER_DEPENDS})
    target_link_libraries(scrivlet_${folder} PUBLIC scrivlet_${dependency})
  endforeach()
  target_link_libraries(scrivlet_${folder} PUBLIC ${LAYER_LIBS} PRIVATE ${LAYER_PRIVATE_LIBS})
endfunction()
