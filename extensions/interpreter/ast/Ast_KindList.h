// The 129 syntax-tree node kinds in index order (rows as Support_EnumList.h
// describes; every kind's h_d is the position of what the node stands for).
// The modes are what the copy, the walks and the equality of the tree
// tools go by: N and the elements of L are child nodes that must be there,
// O a child that may be undefined (only var_decl's value, if_then's else
// and switch's default), C switch's label groups; V, K and R are no
// children. No include guard: the includer defines QZ_KIND for each use.
#include "extensions/interpreter/support/Support_EnumListBegin.h"

// Literals, references and arguments.
QZ_KIND(0, UNDEFINED, undefined)
QZ_KIND(1, NUMBER, number, V(value), V(src))  // src: the literal as written, or undefined
QZ_KIND(2, CSTRING, cstring, V(value))
QZ_KIND(3, OTHER_CONST, other_const, V(value))  // a pointer
QZ_KIND(4, ENUM_CTR, enum_ctr, R(e), R(ctr))    // the vrs_enum and its vrs_enum_ctr
QZ_KIND(5, ARRAY_DECL, array_decl, L(values))
QZ_KIND(6, OBJECT_DECL, object_decl, K(keys), L(values))
QZ_KIND(7, ENSURE_ARRAY_FOR_LOCAL, ensure_array_for_local, V(name))
QZ_KIND(8, ENSURE_ARRAY_FOR_GLOBAL, ensure_array_for_global, V(name))
QZ_KIND(9, ENSURE_ARRAY_FOR_FIELD, ensure_array_for_field, N(obj), V(fd))
QZ_KIND(10, ENSURE_ARRAY_FOR_INDEX, ensure_array_for_index, N(arr), N(ind))
QZ_KIND(11, ENSURE_ARRAY_FOR_INDEX2D, ensure_array_for_index2d, N(arr), N(ind1), N(ind2))
QZ_KIND(12, IDENT, ident, V(id))
QZ_KIND(13, SELF, self)
QZ_KIND(14, OTHER, other)
QZ_KIND(15, GLOBAL_REF, global_ref)
QZ_KIND(16, SCRIPT, script, R(ref))  // the vrs_script
QZ_KIND(17, NATIVE_SCRIPT, native_script, V(name), V(id))
QZ_KIND(18, CONST, const, V(id))
QZ_KIND(19, ARG_CONST, arg_const, V(id))
QZ_KIND(20, ARG_INDEX, arg_index, N(id))
QZ_KIND(21, ARG_COUNT, arg_count)

// Calls, operators and conversions.
QZ_KIND(22, CALL, call, N(x), L(args))
QZ_KIND(23, CALL_SCRIPT, call_script, V(name), L(args))
QZ_KIND(24, CALL_SCRIPT_AT, call_script_at, N(inst), V(script), L(args))
QZ_KIND(25, CALL_SCRIPT_ID, call_script_id, N(index), L(args))
QZ_KIND(26, CALL_SCRIPT_WITH_ARRAY, call_script_with_array, N(index), N(array))
QZ_KIND(27, CALL_FIELD, call_field, N(inst), V(prop), L(args))
QZ_KIND(28, CALL_FUNC, call_func, V(funcName), L(args))
QZ_KIND(29, CALL_FUNC_AT, call_func_at, N(x), V(s), L(args))
QZ_KIND(30, CONSTRUCT, construct, N(ctr), L(args))
QZ_KIND(31, FUNC_LITERAL, func_literal, V(name))
QZ_KIND(32, PREFIX, prefix, N(x), V(inc))
QZ_KIND(33, POSTFIX, postfix, N(x), V(inc))
QZ_KIND(34, UN_OP, un_op, N(x), V(o))  // o: 0 negation, 1 logical not, 2 bitwise not
QZ_KIND(35, BIN_OP, bin_op, V(o), N(a), N(b))
QZ_KIND(36, SET_OP, set_op, V(o), N(a), N(b))  // o: -1 for =
QZ_KIND(37, TO_BOOL, to_bool, N(v))
QZ_KIND(38, FROM_BOOL, from_bool, N(v))
QZ_KIND(39, IN, in, N(fd), N(val), V(not))

// Variable access: the read, the assignment, the compound assignment.
QZ_KIND(40, LOCAL, local, V(id))
QZ_KIND(41, LOCAL_SET, local_set, V(id), N(val))
QZ_KIND(42, LOCAL_AOP, local_aop, V(id), V(op), N(val))
QZ_KIND(43, GLOBAL, global, V(id))
QZ_KIND(44, GLOBAL_SET, global_set, V(id), N(val))
QZ_KIND(45, GLOBAL_AOP, global_aop, V(id), V(op), N(val))
QZ_KIND(46, FIELD, field, N(x), V(fd))
QZ_KIND(47, FIELD_SET, field_set, N(x), V(fd), N(val))
QZ_KIND(48, FIELD_AOP, field_aop, N(x), V(fd), V(op), N(val))
QZ_KIND(49, ENV, env, V(id))
QZ_KIND(50, ENV_SET, env_set, V(id), N(val))
QZ_KIND(51, ENV_AOP, env_aop, V(id), V(op), N(val))
QZ_KIND(52, ENV_FD, env_fd, N(x), V(fd))
QZ_KIND(53, ENV_FD_SET, env_fd_set, N(x), V(fd), N(v))
QZ_KIND(54, ENV_FD_AOP, env_fd_aop, N(x), V(fd), V(op), N(v))
QZ_KIND(55, ENV1D, env1d, V(id), N(k))
QZ_KIND(56, ENV1D_SET, env1d_set, V(id), N(k), N(val))
QZ_KIND(57, ENV1D_AOP, env1d_aop, V(id), N(k), V(op), N(val))
QZ_KIND(58, ALARM, alarm, N(x), N(i))
QZ_KIND(59, ALARM_SET, alarm_set, N(x), N(i), N(v))
QZ_KIND(60, ALARM_AOP, alarm_aop, N(x), N(i), V(op), N(v))

// Array elements, plain and raw-id: read, assignment, compound assignment,
// prefix and postfix increment.
QZ_KIND(61, INDEX, index, N(x), N(id))
QZ_KIND(62, INDEX_SET, index_set, N(x), N(id), N(v))
QZ_KIND(63, INDEX_AOP, index_aop, N(x), N(id), V(o), N(v))
QZ_KIND(64, INDEX_PREFIX, index_prefix, N(x), N(i), V(inc))
QZ_KIND(65, INDEX_POSTFIX, index_postfix, N(x), N(i), V(inc))
QZ_KIND(66, INDEX2D, index2d, N(x), N(i1), N(i2))
QZ_KIND(67, INDEX2D_SET, index2d_set, N(x), N(i1), N(i2), N(v))
QZ_KIND(68, INDEX2D_AOP, index2d_aop, N(x), N(i1), N(i2), V(o), N(v))
QZ_KIND(69, INDEX2D_PREFIX, index2d_prefix, N(x), N(i), N(k), V(inc))
QZ_KIND(70, INDEX2D_POSTFIX, index2d_postfix, N(x), N(i), N(k), V(inc))
QZ_KIND(71, RAW_ID, raw_id, N(x), N(id))
QZ_KIND(72, RAW_ID_SET, raw_id_set, N(x), N(id), N(v))
QZ_KIND(73, RAW_ID_AOP, raw_id_aop, N(x), N(id), V(o), N(v))
QZ_KIND(74, RAW_ID_PREFIX, raw_id_prefix, N(x), N(i), V(inc))
QZ_KIND(75, RAW_ID_POSTFIX, raw_id_postfix, N(x), N(i), V(inc))
QZ_KIND(76, RAW_ID2D, raw_id2d, N(x), N(i1), N(i2))
QZ_KIND(77, RAW_ID2D_SET, raw_id2d_set, N(x), N(i1), N(i2), N(v))
QZ_KIND(78, RAW_ID2D_AOP, raw_id2d_aop, N(x), N(i1), N(i2), V(o), N(v))
QZ_KIND(79, RAW_ID2D_PREFIX, raw_id2d_prefix, N(x), N(i), N(k), V(inc))
QZ_KIND(80, RAW_ID2D_POSTFIX, raw_id2d_postfix, N(x), N(i), N(k), V(inc))

// The list, map, grid and struct-key accessors, in the same five forms.
QZ_KIND(81, DS_LIST, ds_list, N(lx), N(id))
QZ_KIND(82, DS_LIST_SET, ds_list_set, N(lx), N(id), N(v))
QZ_KIND(83, DS_LIST_AOP, ds_list_aop, N(lx), N(id), V(o), N(v))
QZ_KIND(84, DS_LIST_PREFIX, ds_list_prefix, N(x), N(i), V(inc))
QZ_KIND(85, DS_LIST_POSTFIX, ds_list_postfix, N(x), N(i), V(inc))
QZ_KIND(86, DS_MAP, ds_map, N(lx), N(id))
QZ_KIND(87, DS_MAP_SET, ds_map_set, N(lx), N(id), N(v))
QZ_KIND(88, DS_MAP_AOP, ds_map_aop, N(lx), N(id), V(o), N(v))
QZ_KIND(89, DS_MAP_PREFIX, ds_map_prefix, N(x), N(i), V(inc))
QZ_KIND(90, DS_MAP_POSTFIX, ds_map_postfix, N(x), N(i), V(inc))
QZ_KIND(91, DS_GRID, ds_grid, N(lx), N(i1), N(i2))
QZ_KIND(92, DS_GRID_SET, ds_grid_set, N(lx), N(i1), N(i2), N(v))
QZ_KIND(93, DS_GRID_AOP, ds_grid_aop, N(lx), N(i1), N(i2), V(o), N(v))
QZ_KIND(94, DS_GRID_PREFIX, ds_grid_prefix, N(x), N(i), N(k), V(inc))
QZ_KIND(95, DS_GRID_POSTFIX, ds_grid_postfix, N(x), N(i), N(k), V(inc))
QZ_KIND(96, KEY_ID, key_id, N(x), N(id))
QZ_KIND(97, KEY_ID_SET, key_id_set, N(x), N(id), N(v))
QZ_KIND(98, KEY_ID_AOP, key_id_aop, N(x), N(id), V(o), N(v))
QZ_KIND(99, KEY_ID_PREFIX, key_id_prefix, N(x), N(i), V(inc))
QZ_KIND(100, KEY_ID_POSTFIX, key_id_postfix, N(x), N(i), V(inc))

// Statements and loops.
QZ_KIND(101, VAR_DECL, var_decl, V(name), O(value))
QZ_KIND(102, BLOCK, block, L(nodes))
QZ_KIND(103, IF_THEN, if_then, N(cond), N(then), O(not))
QZ_KIND(104, TERNARY, ternary, N(cond), N(then), N(not))
QZ_KIND(105, SWITCH, switch, N(expr), C(list), O(def))
QZ_KIND(106, WAIT, wait, N(time))
QZ_KIND(107, FORK, fork)
QZ_KIND(108, WHILE, while, N(cond), N(node))
QZ_KIND(109, DO_UNTIL, do_until, N(node), N(cond))
QZ_KIND(110, DO_WHILE, do_while, N(node), N(cond))
QZ_KIND(111, REPEAT, repeat, N(times), N(node))
QZ_KIND(112, FOR, for, N(pre), N(cond), N(post), N(loop))

// Scope, jumps and exceptions.
QZ_KIND(113, WITH, with, N(ctx), N(node))
QZ_KIND(114, ONCE, once, N(node))
QZ_KIND(115, RETURN, return, N(v))
QZ_KIND(116, EXIT, exit)
QZ_KIND(117, BREAK, break)
QZ_KIND(118, CONTINUE, continue)
QZ_KIND(119, DEBUGGER, debugger)
QZ_KIND(120, TRY_CATCH, try_catch, N(node), V(cap), N(cat))
QZ_KIND(121, THROW, throw, N(x))

// Comments (made only as copies of comment nodes in a tree).
QZ_KIND(122, COMMENT_LINE, comment_line, V(s))
QZ_KIND(123, COMMENT_LINE_PRE, comment_line_pre, V(s), N(x))
QZ_KIND(124, COMMENT_LINE_POST, comment_line_post, N(x), V(s))
QZ_KIND(125, COMMENT_LINE_SEP, comment_line_sep, V(s), N(x))
QZ_KIND(126, COMMENT_BLOCK, comment_block, V(s))
QZ_KIND(127, COMMENT_BLOCK_PRE, comment_block_pre, V(s), N(x), V(pl))
QZ_KIND(128, COMMENT_BLOCK_POST, comment_block_post, N(x), V(s), V(pl))

#include "extensions/interpreter/support/Support_EnumListEnd.h"
