# Every outside library, found once; targets link only what they use.
find_package(PkgConfig REQUIRED)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET
  gstreamer-1.0 gstreamer-base-1.0 gstreamer-app-1.0 gstreamer-audio-1.0 gstreamer-video-1.0 gstreamer-pbutils-1.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# GStreamer's test harness drives one element in the caller's thread (the effects benchmark's peers).
pkg_check_modules(GSTCHECK REQUIRED IMPORTED_TARGET gstreamer-check-1.0)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(PNG REQUIRED)
find_package(TBB REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Boost REQUIRED)
# Asio and Beast are compiled once, in zelvan-beast, not in every file that includes them. The
# whole project is compiled so, so that no file holds their header-only form beside the compiled
# one; a target that includes them links zelvan-beast.
add_compile_definitions(BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)

# Howard Hinnant's date: Debian ships the headers and the tz library.
find_path(DATE_INCLUDE_DIR date/tz.h REQUIRED)
find_library(DATE_TZ_LIBRARY NAMES date-tz REQUIRED)
add_library(zelvan_date_tz INTERFACE)
target_include_directories(zelvan_date_tz INTERFACE ${DATE_INCLUDE_DIR})
target_link_libraries(zelvan_date_tz INTERFACE ${DATE_TZ_LIBRARY})
target_compile_definitions(zelvan_date_tz INTERFACE USE_OS_TZDB=1)

if(ZELVAN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZELVAN_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
