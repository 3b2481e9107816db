$ --params vrs_node
0 undefined h_d
1 number h_d h_value h_src
2 cstring h_d h_value
3 other_const h_d h_value
4 enum_ctr h_d h_e h_ctr
5 array_decl h_d h_values
6 object_decl h_d h_keys h_values
7 ensure_array_for_local h_d h_name
8 ensure_array_for_global h_d h_name
9 ensure_array_for_field h_d h_obj h_fd
10 ensure_array_for_index h_d h_arr h_ind
11 ensure_array_for_index2d h_d h_arr h_ind1 h_ind2
12 ident h_d h_id
13 self h_d
14 other h_d
15 global_ref h_d
16 script h_d h_ref
17 native_script h_d h_name h_id
18 const h_d h_id
19 arg_const h_d h_id
20 arg_index h_d h_id
21 arg_count h_d
22 call h_d h_x h_args
23 call_script h_d h_name h_args
24 call_script_at h_d h_inst h_script h_args
25 call_script_id h_d h_index h_args
26 call_script_with_array h_d h_index h_array
27 call_field h_d h_inst h_prop h_args
28 call_func h_d h_funcName h_args
29 call_func_at h_d h_x h_s h_args
30 construct h_d h_ctr h_args
31 func_literal h_d h_name
32 prefix h_d h_x h_inc
33 postfix h_d h_x h_inc
34 un_op h_d h_x h_o
35 bin_op h_d h_o h_a h_b
36 set_op h_d h_o h_a h_b
37 to_bool h_d h_v
38 from_bool h_d h_v
39 in h_d h_fd h_val h_not
40 local h_d h_id
41 local_set h_d h_id h_val
42 local_aop h_d h_id h_op h_val
43 global h_d h_id
44 global_set h_d h_id h_val
45 global_aop h_d h_id h_op h_val
46 field h_d h_x h_fd
47 field_set h_d h_x h_fd h_val
48 field_aop h_d h_x h_fd h_op h_val
49 env h_d h_id
50 env_set h_d h_id h_val
51 env_aop h_d h_id h_op h_val
52 env_fd h_d h_x h_fd
53 env_fd_set h_d h_x h_fd h_v
54 env_fd_aop h_d h_x h_fd h_op h_v
55 env1d h_d h_id h_k
56 env1d_set h_d h_id h_k h_val
57 env1d_aop h_d h_id h_k h_op h_val
58 alarm h_d h_x h_i
59 alarm_set h_d h_x h_i h_v
60 alarm_aop h_d h_x h_i h_op h_v
61 index h_d h_x h_id
62 index_set h_d h_x h_id h_v
63 index_aop h_d h_x h_id h_o h_v
64 index_prefix h_d h_x h_i h_inc
65 index_postfix h_d h_x h_i h_inc
66 index2d h_d h_x h_i1 h_i2
67 index2d_set h_d h_x h_i1 h_i2 h_v
68 index2d_aop h_d h_x h_i1 h_i2 h_o h_v
69 index2d_prefix h_d h_x h_i h_k h_inc
70 index2d_postfix h_d h_x h_i h_k h_inc
71 raw_id h_d h_x h_id
72 raw_id_set h_d h_x h_id h_v
73 raw_id_aop h_d h_x h_id h_o h_v
74 raw_id_prefix h_d h_x h_i h_inc
75 raw_id_postfix h_d h_x h_i h_inc
76 raw_id2d h_d h_x h_i1 h_i2
77 raw_id2d_set h_d h_x h_i1 h_i2 h_v
78 raw_id2d_aop h_d h_x h_i1 h_i2 h_o h_v
79 raw_id2d_prefix h_d h_x h_i h_k h_inc
80 raw_id2d_postfix h_d h_x h_i h_k h_inc
81 ds_list h_d h_lx h_id
82 ds_list_set h_d h_lx h_id h_v
83 ds_list_aop h_d h_lx h_id h_o h_v
84 ds_list_prefix h_d h_x h_i h_inc
85 ds_list_postfix h_d h_x h_i h_inc
86 ds_map h_d h_lx h_id
87 ds_map_set h_d h_lx h_id h_v
88 ds_map_aop h_d h_lx h_id h_o h_v
89 ds_map_prefix h_d h_x h_i h_inc
90 ds_map_postfix h_d h_x h_i h_inc
91 ds_grid h_d h_lx h_i1 h_i2
92 ds_grid_set h_d h_lx h_i1 h_i2 h_v
93 ds_grid_aop h_d h_lx h_i1 h_i2 h_o h_v
94 ds_grid_prefix h_d h_x h_i h_k h_inc
95 ds_grid_postfix h_d h_x h_i h_k h_inc
96 key_id h_d h_x h_id
97 key_id_set h_d h_x h_id h_v
98 key_id_aop h_d h_x h_id h_o h_v
99 key_id_prefix h_d h_x h_i h_inc
100 key_id_postfix h_d h_x h_i h_inc
101 var_decl h_d h_name h_value
102 block h_d h_nodes
103 if_then h_d h_cond h_then h_not
104 ternary h_d h_cond h_then h_not
105 switch h_d h_expr h_list h_def
106 wait h_d h_time
107 fork h_d
108 while h_d h_cond h_node
109 do_until h_d h_node h_cond
110 do_while h_d h_node h_cond
111 repeat h_d h_times h_node
112 for h_d h_pre h_cond h_post h_loop
113 with h_d h_ctx h_node
114 once h_d h_node
115 return h_d h_v
116 exit h_d
117 break h_d
118 continue h_d
119 debugger h_d
120 try_catch h_d h_node h_cap h_cat
121 throw h_d h_x
122 comment_line h_d h_s
123 comment_line_pre h_d h_s h_x
124 comment_line_post h_d h_x h_s
125 comment_line_sep h_d h_s h_x
126 comment_block h_d h_s
127 comment_block_pre h_d h_s h_x h_pl
128 comment_block_post h_d h_x h_s h_pl
