// The non-template parts of Asio and Beast, for every target that links zelvan-beast; the
// project defines BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION for all.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
