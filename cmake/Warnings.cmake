# Flags every target of the project shares. Results are specified to the bit,
# so floating-point contraction stays off and fast-math is never used.
add_library(qz_options INTERFACE)
target_compile_options(qz_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  -ffp-contract=off -fno-fast-math)
