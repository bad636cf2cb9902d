# All third-party packages are found once here; folders only link the targets.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets OpenGL OpenGLWidgets Svg SvgWidgets
             Charts Concurrent Network Test LinguistTools)
# Qt6::Test would add absolute source/build paths as defines, which defeats ccache across clones.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

find_package(Eigen3 3.4 REQUIRED NO_MODULE)          # Eigen3::Eigen
find_package(nanoflann REQUIRED)                      # nanoflann::nanoflann
find_package(OpenMesh REQUIRED)                       # OpenMeshCore OpenMeshTools
find_package(absl REQUIRED CONFIG)                    # absl::flat_hash_map ...
find_package(CGAL REQUIRED)                           # CGAL::CGAL (link PRIVATE only)
find_package(XercesC REQUIRED)                        # XercesC::XercesC
find_package(zstd REQUIRED CONFIG)                    # zstd::libzstd_shared
find_package(Snappy REQUIRED CONFIG)                  # Snappy::snappy
find_package(PNG REQUIRED)                            # PNG::PNG
find_package(libzip REQUIRED CONFIG)                  # libzip::zip
find_package(exiv2 REQUIRED CONFIG)                   # exiv2lib
find_package(spdlog REQUIRED)                         # spdlog::spdlog
find_package(OpenSSL REQUIRED)                        # OpenSSL::SSL OpenSSL::Crypto
find_package(gRPC REQUIRED CONFIG)                    # gRPC::grpc++ gRPC::grpc_cpp_plugin
find_package(Protobuf REQUIRED)                       # protobuf::libprotobuf protobuf::protoc
find_package(CURL REQUIRED)                           # CURL::libcurl
find_package(GTest REQUIRED CONFIG)                   # GTest::gtest_main GTest::gmock
find_package(benchmark REQUIRED)                      # benchmark::benchmark_main

pkg_check_modules(polyclipping REQUIRED IMPORTED_TARGET polyclipping)   # PkgConfig::polyclipping
pkg_check_modules(xlsxwriter REQUIRED IMPORTED_TARGET xlsxwriter)       # PkgConfig::xlsxwriter
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)         # PkgConfig::httplib

# libsquish's .pc has an empty prefix: find it by hand.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(Squish::squish UNKNOWN IMPORTED)
set_target_properties(Squish::squish PROPERTIES IMPORTED_LOCATION ${SQUISH_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${SQUISH_INCLUDE_DIR})

# OpenMesh targets carry no include dir on some installs; expose the system one.
add_library(Xol::OpenMesh INTERFACE IMPORTED)
target_link_libraries(Xol::OpenMesh INTERFACE OpenMeshCore OpenMeshTools)
target_compile_definitions(Xol::OpenMesh INTERFACE _USE_MATH_DEFINES)
