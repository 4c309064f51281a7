# The layers of src/, kept by the build.
#
# Every library and program of src/, apps/, bench/ and fuzz/ finds the suite's headers under an
# include root of its own, build/include-roots/<target>/, which holds links to the source folders
# it may see and nothing else: its own folder, the folders of the targets it links (and of what
# those link publicly), the folders it names as header-only uses, and platform/core. So
# `#include "data/Statement.h"` reads as it always did, and fails to compile where data/ is not
# linked. A target that does not link Qt Widgets finds, in its root, a QtWidgets/qtwidgetsglobal.h
# that stops the compile: every widget header includes that one, also when it is reached through
# the <QtWidgets/...> spelling that Qt Core's include path would otherwise let through.
#
# What a target of src/ may link is the layer table below: a folder's target may link the targets
# of the layers its layer uses, and only the widget layers may reach Qt Widgets. A link outside
# that stops the configure with the rule it broke.
#
# tests/ keeps the whole of src/ on its include path: a test may look at any header of what it
# tests. tests/layers/ tries, with each layer's real compile command, one include the layer may
# not use (the compile must fail on that include) and one it may (the compile must succeed).

# suite_layer(NAME FOLDERS folder... [USES layer...] [WIDGETS]): the folders of src/ that make one
# layer, the layers their targets may link besides their own folder, and whether they may reach Qt
# Widgets. Listed from the bottom up.
function(suite_layer name)
  cmake_parse_arguments(L "WIDGETS" "" "FOLDERS;USES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SUITE_LAYERS ${name})
  set_property(GLOBAL APPEND PROPERTY SUITE_LAYER_FOLDERS ${L_FOLDERS})
  set_property(GLOBAL PROPERTY SUITE_LAYER_${name}_USES ${L_USES})
  set_property(GLOBAL PROPERTY SUITE_LAYER_${name}_WIDGETS ${L_WIDGETS})
  foreach(folder IN LISTS L_FOLDERS)
    set_property(GLOBAL PROPERTY SUITE_FOLDER_LAYER_${folder} ${name})
  endforeach()
endfunction()

# Every layer may include platform/core (header-only, below everything); a folder that does not
# exist yet is left out of the roots.
set(SUITE_CORE_FOLDER platform/core)

suite_layer(platform FOLDERS
  platform/core platform/text platform/ini platform/cdsfile platform/dataset platform/desktop
  USES platform)
suite_layer(platform_widgets FOLDERS platform/dbwidgets USES platform WIDGETS)
suite_layer(store FOLDERS data settings USES platform)
suite_layer(records FOLDERS records USES store platform)
suite_layer(logic FOLDERS baseform bill lines dialogs billform USES logic records store platform)
suite_layer(ui FOLDERS baseform/ui dialogs/ui billform/ui
  USES ui platform_widgets logic records store platform WIDGETS)
suite_layer(module FOLDERS module USES ui platform_widgets logic records store platform WIDGETS)

# suite_header_use(TARGET OTHER...): TARGET includes headers of OTHER's folder that need no link
# (declarations a library looks up at run time); its root shows that folder without the link.
function(suite_header_use target)
  set_property(TARGET ${target} APPEND PROPERTY SUITE_HEADER_USES ${ARGN})
endfunction()

# The folder of src/ a target was declared in, or "" outside src/.
function(_suite_folder_of target out)
  get_target_property(dir ${target} SOURCE_DIR)
  set(folder "")
  if(dir MATCHES "^${CMAKE_SOURCE_DIR}/src/(.+)$")
    set(folder ${CMAKE_MATCH_1})
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The targets whose headers TARGET's sources see: what it links, and then what those link without
# $<LINK_ONLY:> (CMake's own rule for usage requirements). Sets <out> to the targets and
# <out>_WIDGETS to whether Qt Widgets is among them.
function(_suite_include_closure target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  set(seen "")
  set(widgets FALSE)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "Qt6::Widgets")
      set(widgets TRUE)
    endif()
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
  set(${out}_WIDGETS ${widgets} PARENT_SCOPE)
endfunction()

# Stops the configure when TARGET (a target of src/) links a target its layer may not use.
function(_suite_check_layer target folder closure widgets)
  get_property(layer GLOBAL PROPERTY SUITE_FOLDER_LAYER_${folder})
  if(NOT layer)
    message(FATAL_ERROR "src/${folder} (target ${target}) has no layer: add it to cmake/Layers.cmake")
  endif()
  get_property(uses GLOBAL PROPERTY SUITE_LAYER_${layer}_USES)
  get_property(may_use_widgets GLOBAL PROPERTY SUITE_LAYER_${layer}_WIDGETS)
  get_target_property(header_uses ${target} SUITE_HEADER_USES)
  if(NOT header_uses)
    set(header_uses "")
  endif()
  foreach(other IN LISTS closure header_uses)
    _suite_folder_of(${other} other_folder)
    if(other_folder STREQUAL "" OR other_folder STREQUAL folder)
      continue()
    endif()
    get_property(other_layer GLOBAL PROPERTY SUITE_FOLDER_LAYER_${other_folder})
    if(NOT other_layer IN_LIST uses)
      string(REPLACE ";" ", " uses "${uses}")
      message(FATAL_ERROR "${target} (src/${folder}, layer ${layer}) reaches ${other} (src/${other_folder}, "
        "layer ${other_layer}); the ${layer} layer may use only: ${uses}")
    endif()
  endforeach()
  if(widgets AND NOT may_use_widgets)
    message(FATAL_ERROR "${target} (src/${folder}, layer ${layer}) reaches Qt6::Widgets; only the widget "
      "layers may")
  endif()
endfunction()

# Whether src/<folder> holds the folder of another target.
function(_suite_holds_folders folder out)
  get_property(all_folders GLOBAL PROPERTY SUITE_LAYER_FOLDERS)
  set(holds FALSE)
  foreach(other IN LISTS all_folders)
    if(other MATCHES "^${folder}/")
      set(holds TRUE)
    endif()
  endforeach()
  set(${out} ${holds} PARENT_SCOPE)
endfunction()

# Makes <root>/<folder> show src/<folder>. A folder that holds the folder of another target (ui/
# under a logic folder) is made of links to its entries, without that one, which comes only when
# it is shown itself.
function(_suite_link_folder root folder)
  set(source ${CMAKE_SOURCE_DIR}/src/${folder})
  if(NOT IS_DIRECTORY ${source} OR EXISTS ${root}/${folder})
    return()
  endif()
  get_property(all_folders GLOBAL PROPERTY SUITE_LAYER_FOLDERS)
  _suite_holds_folders(${folder} nested)
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT nested)
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${source} CONFIGURE_DEPENDS ${source}/*)
  foreach(entry IN LISTS entries)
    if(NOT "${folder}/${entry}" IN_LIST all_folders)
      file(CREATE_LINK ${source}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# Gives TARGET its include root.
function(_suite_include_root target)
  _suite_folder_of(${target} folder)
  _suite_include_closure(${target} closure)
  if(NOT folder STREQUAL "")
    _suite_check_layer(${target} "${folder}" "${closure}" ${closure_WIDGETS})
  endif()
  get_target_property(header_uses ${target} SUITE_HEADER_USES)
  if(NOT header_uses)
    set(header_uses "")
  endif()
  set(folders ${folder} ${SUITE_CORE_FOLDER})
  foreach(other IN LISTS closure header_uses)
    _suite_folder_of(${other} other_folder)
    list(APPEND folders ${other_folder})
  endforeach()
  list(REMOVE_ITEM folders "")
  list(REMOVE_DUPLICATES folders)
  list(SORT folders) # a folder comes before the folders inside it
  foreach(existing IN LISTS folders)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${existing})
      list(REMOVE_ITEM folders ${existing})
    endif()
  endforeach()

  # The root is made again only when what it shows changed, so that a configure leaves the links
  # (and the builds that found headers through them) alone. A folder linked whole shows its new
  # files by itself; one made of links to its entries is made again when a file is added to it.
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  set(listing "folders: ${folders}\nwidgets: ${closure_WIDGETS}\n")
  foreach(existing IN LISTS folders)
    _suite_holds_folders(${existing} nested)
    if(nested)
      file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src/${existing} CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/src/${existing}/*)
      string(APPEND listing "${existing}: ${entries}\n")
    endif()
  endforeach()
  set(old_listing "")
  if(EXISTS ${root}.listing)
    file(READ ${root}.listing old_listing)
  endif()
  if(NOT old_listing STREQUAL listing OR NOT IS_DIRECTORY ${root})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    foreach(shown IN LISTS folders)
      _suite_link_folder(${root} ${shown})
    endforeach()
    if(NOT closure_WIDGETS)
      file(WRITE ${root}/QtWidgets/qtwidgetsglobal.h
        "// ${target} does not link Qt Widgets: no widget header here (cmake/Layers.cmake).\n"
        "#error \"${target} includes a widget header; only the widget layers may\"\n")
    endif()
    file(WRITE ${root}.listing "${listing}")
  endif()
  target_include_directories(${target} PRIVATE ${root})
  set_property(TARGET ${target} PROPERTY SUITE_INCLUDE_ROOT ${root})
endfunction()

# Stops the configure when TARGET puts src/ or a folder of it on an include path: that would show
# every folder again, past the roots.
function(_suite_check_no_source_includes target)
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(directories ${target} ${property})
    foreach(directory IN LISTS directories)
      if(directory MATCHES "${CMAKE_SOURCE_DIR}/src(/|>|$)")
        message(FATAL_ERROR "${target} has ${directory} in ${property}; the suite's folders are seen "
          "only through the include roots of cmake/Layers.cmake")
      endif()
    endforeach()
  endforeach()
endfunction()

# Gives every library and program declared under DIR (and its subdirectories) its include root.
function(suite_include_roots dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      _suite_check_no_source_includes(${target})
      _suite_include_root(${target})
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      _suite_check_no_source_includes(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    suite_include_roots(${subdir})
  endforeach()
endfunction()
