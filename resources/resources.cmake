# The program's resources: the style sheet and the pictures, rendered from the SVG sources of
# this folder at build time into the build tree, then compiled into airlink_widgets.
# Included by src/ui/widgets/CMakeLists.txt; defines AIRLINK_RESOURCE_SOURCES.

find_package(Qt5 5.15 REQUIRED COMPONENTS Svg)

set(AIRLINK_RES_DIR ${CMAKE_SOURCE_DIR}/resources)
set(AIRLINK_ART_DIR ${CMAKE_CURRENT_BINARY_DIR}/artwork)

add_executable(airlink-artwork ${AIRLINK_RES_DIR}/artwork/main.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/widgets/ArgbImageHandler.cpp)
target_include_directories(airlink-artwork PRIVATE ${CMAKE_SOURCE_DIR}/src/ui/widgets)
target_link_libraries(airlink-artwork PRIVATE Qt5::Svg Qt5::Gui)
set_target_properties(airlink-artwork PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
airlink_warnings(airlink-artwork)

set(airlink_art_outputs "")
set(airlink_qrc_files "")

# The pictures are stored decoded (.argb, read by the program's built-in format plugin), so
# showing them loads none of the installed image format plugins.
# An icon in three states, from FOLDER/NAME.svg: FOLDER/NAME.argb, NAME_disabled.argb,
# NAME_pressed.argb, and each twice as large as NAME@2x.argb and so on, which the toolkit picks
# itself (icons, style sheet images) on high-density screens.
macro(airlink_icon folder name size)
  set(_src ${AIRLINK_RES_DIR}/${folder}/${name}.svg)
  set(_prefix ${AIRLINK_ART_DIR}/${folder}/${name})
  foreach(_scale 1 2)
    set(_suffix "")
    if(_scale GREATER 1)
      set(_suffix "@${_scale}x")
    endif()
    add_custom_command(
      OUTPUT ${_prefix}${_suffix}.argb ${_prefix}_disabled${_suffix}.argb ${_prefix}_pressed${_suffix}.argb
      COMMAND ${CMAKE_COMMAND} -E make_directory ${AIRLINK_ART_DIR}/${folder}
      COMMAND airlink-artwork icon ${_src} ${_prefix} ${size} ${_scale}
      DEPENDS airlink-artwork ${_src}
      VERBATIM)
    foreach(_state "" "_disabled" "_pressed")
      list(APPEND airlink_art_outputs ${_prefix}${_state}${_suffix}.argb)
      string(APPEND airlink_qrc_files "    <file alias=\"${folder}/${name}${_state}${_suffix}.argb\">${_prefix}${_state}${_suffix}.argb</file>\n")
    endforeach()
  endforeach()
endmacro()

# One picture drawn from layered sources, at ALIAS in the resources.
macro(airlink_picture alias size)
  set(_out ${AIRLINK_ART_DIR}/${alias})
  get_filename_component(_dir ${_out} DIRECTORY)
  set(_srcs "")
  foreach(_layer ${ARGN})
    list(APPEND _srcs ${AIRLINK_RES_DIR}/${_layer})
  endforeach()
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND airlink-artwork picture ${_out} ${size} ${_srcs}
    DEPENDS airlink-artwork ${_srcs}
    VERBATIM)
  list(APPEND airlink_art_outputs ${_out})
  string(APPEND airlink_qrc_files "    <file alias=\"${alias}\">${_out}</file>\n")
endmacro()

# A picture shown at its own size, also drawn twice as large as ALIAS with @2x before the
# extension (loaded through QIcon, which picks it on high-density screens).
macro(airlink_picture_2x alias size)
  airlink_picture(${alias} ${size} ${ARGN})
  string(REGEX REPLACE "\\.argb$" "@2x.argb" _alias2x ${alias})
  math(EXPR _size2x "${size} * 2")
  airlink_picture(${_alias2x} ${_size2x} ${ARGN})
endmacro()

# Tool buttons addressed by object name: main tool bar, device list bar, property window.
foreach(name test frameEditor frameAnalyzer networkAnalysis info)
  airlink_icon(toolButton ${name} 24)
endforeach()
foreach(name connectSerial disconnectSerial deviceListAdd deviceListDelete deviceListSetting
             expand collapse reset restoreFactory upgrade saveSettings
             network secretKeySetting whiteList blackList password)
  airlink_icon(toolButton ${name} 20)
endforeach()
# The refresh button of the port settings dialog.
airlink_icon(toolButton refresh 16)
# Window buttons of the title rows.
foreach(name min max restore close)
  airlink_icon(titleBar ${name} 23)
endforeach()
# Indicators and arrows of the style sheet.
foreach(name arrowDown arrowUp checkBoxOff checkBoxOn radioOff radioOn)
  airlink_icon(style ${name} 16)
endforeach()
foreach(name spinUp spinDown)
  airlink_icon(style ${name} 10)
endforeach()

airlink_picture(logo_256.argb 256 logo.svg)
# The title rows' icon, drawn at its size: scaling the large logo down costs every window.
airlink_picture_2x(logo_20.argb 20 logo.svg)

# One picture per device type, in the folder of the model key.
set(_roles host relay end sleep)
foreach(model HR17 TQV30S TQV700 TQV701)
  set(_count 3)
  if(model STREQUAL "HR17")
    set(_count 4)
  endif()
  math(EXPR _last "${_count} - 1")
  foreach(index RANGE ${_last})
    list(GET _roles ${index} _role)
    airlink_picture_2x(${model}/${index}.argb 80 devices/${model}.svg devices/${_role}.svg)
  endforeach()
endforeach()

set(_qrc ${CMAKE_CURRENT_BINARY_DIR}/airlink_resources.qrc)
file(GENERATE OUTPUT ${_qrc} CONTENT
"<!DOCTYPE RCC><RCC version=\"1.0\">
<qresource prefix=\"/\">
    <file alias=\"style.qss\">${AIRLINK_RES_DIR}/style.qss</file>
${airlink_qrc_files}</qresource>
</RCC>
")

set(_rcc_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_airlink_resources.cpp)
add_custom_command(
  OUTPUT ${_rcc_cpp}
  COMMAND Qt5::rcc --name airlink_resources --output ${_rcc_cpp} ${_qrc}
  DEPENDS ${_qrc} ${airlink_art_outputs} ${AIRLINK_RES_DIR}/style.qss
  VERBATIM)
set_source_files_properties(${_rcc_cpp} PROPERTIES SKIP_AUTOGEN ON GENERATED ON)
set(AIRLINK_RESOURCE_SOURCES ${_rcc_cpp})
