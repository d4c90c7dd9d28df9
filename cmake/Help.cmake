# The help pages. The manual is written by hand under data/help/manual; the HTML tag reference
# is generated from one table (src/help/generator/elements.txt). Both are compiled into a Qt
# help collection in the build tree's data/help, beside the program's other shipped files.
find_program(SCRIVLET_QHELPGENERATOR qhelpgenerator
             HINTS /usr/lib/qt6/libexec ${QT6_INSTALL_PREFIX}/libexec REQUIRED)

add_executable(scrivlet_tagref src/help/generator/TagRefGenerator.cpp)
target_link_libraries(scrivlet_tagref PRIVATE Qt6::Core)
target_compile_options(scrivlet_tagref PRIVATE -Wall -Wextra)

set(SCRIVLET_HELP_DIR ${CMAKE_BINARY_DIR}/data/help)
file(GLOB_RECURSE SCRIVLET_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/*)
set(SCRIVLET_TAGREF_TABLE ${CMAKE_SOURCE_DIR}/src/help/generator/elements.txt)

add_custom_command(
  OUTPUT ${SCRIVLET_HELP_DIR}/scrivlet.qhc
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SCRIVLET_HELP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/help ${SCRIVLET_HELP_DIR}
  COMMAND scrivlet_tagref ${SCRIVLET_TAGREF_TABLE} ${SCRIVLET_HELP_DIR}
  COMMAND ${SCRIVLET_QHELPGENERATOR} -s ${SCRIVLET_HELP_DIR}/scrivlet.qhcp
          -o ${SCRIVLET_HELP_DIR}/scrivlet.qhc
  DEPENDS ${SCRIVLET_HELP_PAGES} ${SCRIVLET_TAGREF_TABLE} scrivlet_tagref
  COMMENT "Generating the help collection"
  VERBATIM)
add_custom_target(scrivlet_helpfiles ALL DEPENDS ${SCRIVLET_HELP_DIR}/scrivlet.qhc)
# The plain data copy must not land after the generated pages.
add_dependencies(scrivlet_helpfiles scrivlet_data)
add_dependencies(scrivlet scrivlet_helpfiles)
add_dependencies(scrivlet_help scrivlet_helpfiles)

# The HTML colouring knows the elements and attributes of the same table, from a header written
# at build time (the platform layer cannot read the help's files).
set(SCRIVLET_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(SCRIVLET_HTML_NAMES ${SCRIVLET_GENERATED_DIR}/tagref/HtmlNames.h)
file(MAKE_DIRECTORY ${SCRIVLET_GENERATED_DIR}/tagref)
add_custom_command(
  OUTPUT ${SCRIVLET_HTML_NAMES}
  COMMAND scrivlet_tagref --lexer-names ${SCRIVLET_TAGREF_TABLE} ${SCRIVLET_HTML_NAMES}
  DEPENDS ${SCRIVLET_TAGREF_TABLE} scrivlet_tagref
  COMMENT "Writing the HTML names the colouring knows"
  VERBATIM)
target_sources(scrivlet_platform PRIVATE ${SCRIVLET_HTML_NAMES})
target_include_directories(scrivlet_platform PRIVATE ${SCRIVLET_GENERATED_DIR})

# Tests run from their own folder and find the generated help here.
target_compile_definitions(scrivlet_help PUBLIC SCRIVLET_BUILT_HELP_DIR="${SCRIVLET_HELP_DIR}")

include(GNUInstallDirs)
install(DIRECTORY ${SCRIVLET_HELP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/scrivlet/help)
