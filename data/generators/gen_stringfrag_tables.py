#!/usr/bin/env python3
"""Writes src/stringfrag/pydat_tables.cpp: the particle table and the decay channels of the
string-fragmentation package at program start.

Sources
-------
* The package's fixed particle table below (particle codes, names, three times the charge,
  colour class, mass, width, Breit-Wigner limit, lifetime c*tau in mm) and its fixed channel
  blocks of the light hadrons (rows given), the tau- and Z0 row ranges and the first four Z0
  ratios.
* The hadron and tau channels of the project's decay table, read from the generated
  src/particles/particle_data.cpp (data/generators/gen_particle_tables.py: PDG Review of Particle Physics 2026
  summary tables), products translated to particle codes through khmcin.
* Physics: free-quark decays of c and b (squared CKM elements, three colours per quark pair),
  Z0 partial widths from the vector and axial couplings, the partonic decays of quarkonia
  (q qbar pairs of Upsilon in proportion to 3 e_q^2 B(mu+ mu-)).

Deterministic: the same inputs give the same file.  Run it by hand after changing it:
    python3 data/generators/gen_stringfrag_tables.py
"""

import itertools
import math
import os
import re
import shutil
import subprocess
import textwrap

PARTICLES = """\
1 1 d dbar -1 1 0.0099
2 2 u ubar 2 1 0.0056
3 3 s sbar -1 1 0.199
4 4 c cbar 2 1 1.35
5 5 b bbar -1 1 5
6 6 t tbar 2 1 175
7 7 b' b'bar -1 1 400
8 8 t' t'bar 2 1 400
11 11 e- e+ -3 0 0.00051
12 12 nu_e nu_ebar 0 0 0
13 13 mu- mu+ -3 0 0.10566
14 14 nu_mu nu_mubar 0 0 0
15 15 tau- tau+ -3 0 1.777
16 16 nu_tau nu_taubar 0 0 0
17 17 tau'- tau'+ -3 0 400
18 18 nu'_tau nu'_taubar 0 0 0
21 21 g - 0 2 0
22 22 gamma - 0 0 0
23 23 Z0 - 0 0 91.187
24 24 W+ W- 3 0 80.33
25 25 h0 - 0 0 80
28 28 reggeon - 0 0 0
29 29 pomeron - 0 0 0
32 32 Z'0 - 0 0 500
33 33 Z"0 - 0 0 900
34 34 W'+ W'- 3 0 500
35 35 H0 - 0 0 300
36 36 A0 - 0 0 300
37 37 H+ H- 3 0 300
38 38 eta_tech0 - 0 2 350
39 39 LQ_ue LQ_uebar -1 1 200
40 40 R0 Rbar0 0 0 5000
51 51 pi_tech0 - 0 0 100
52 52 pi_tech+ pi_tech- 3 0 100
53 53 pi'_tech0 - 0 0 100
54 54 rho_tech0 - 0 0 200
55 55 rho_tech+ rho_tech- 3 0 200
56 56 omega_tech - 0 0 200
81 81 specflav - 0 0 0
82 82 rndmflav rndmflavbar 0 0 0
83 83 phasespa - 0 0 1
84 84 c-hadron c-hadronbar 2 0 2
85 85 b-hadron b-hadronbar -1 0 5
91 91 cluster - 0 0 0
92 92 string - 0 0 0
93 93 indep. - 0 0 0
94 94 CMshower - 0 0 0
95 95 SPHEaxis - 0 0 0
96 96 THRUaxis - 0 0 0
97 97 CLUSjet - 0 0 0
98 98 CELLjet - 0 0 0
99 99 table - 0 0 0
101 110 rho_diff0 - 0 0 0
102 111 pi0 - 0 0 0.13498
103 113 rho0 - 0 0 0.7685
104 115 a_20 - 0 0 1.318
105 130 K_L0 - 0 0 0.49767
106 210 pi_diffr+ pi_diffr- 3 0 0
107 211 pi+ pi- 3 0 0.13957
108 213 rho+ rho- 3 0 0.7669
109 215 a_2+ a_2- 3 0 1.318
110 220 omega_di - 0 0 0
111 221 eta - 0 0 0.54745
112 223 omega - 0 0 0.78194
113 225 f_2 - 0 0 1.275
114 310 K_S0 - 0 0 0.49767
115 311 K0 Kbar0 0 0 0.49767
116 313 K*0 K*bar0 0 0 0.8961
117 315 K*_20 K*_2bar0 0 0 1.432
118 321 K+ K- 3 0 0.4936
119 323 K*+ K*- 3 0 0.8916
120 325 K*_2+ K*_2- 3 0 1.425
121 330 phi_diff - 0 0 0
122 331 eta' - 0 0 0.95777
123 333 phi - 0 0 1.0194
124 335 f'_2 - 0 0 1.525
125 411 D+ D- 3 0 1.8693
126 413 D*+ D*- 3 0 2.01
127 415 D*_2+ D*_2- 3 0 2.46
128 421 D0 Dbar0 0 0 1.8645
129 423 D*0 D*bar0 0 0 2.0067
130 425 D*_20 D*_2bar0 0 0 2.46
131 431 D_s+ D_s- 3 0 1.9685
132 433 D*_s+ D*_s- 3 0 2.1124
133 435 D*_2s+ D*_2s- 3 0 2.5735
134 440 J/psi_di - 0 0 0
135 441 eta_c - 0 0 2.9798
136 443 J/psi - 0 0 3.09688
137 445 chi_2c - 0 0 3.5562
138 511 B0 Bbar0 0 0 5.2792
139 513 B*0 B*bar0 0 0 5.3248
140 515 B*_20 B*_2bar0 0 0 5.83
141 521 B+ B- 3 0 5.2789
142 523 B*+ B*- 3 0 5.3248
143 525 B*_2+ B*_2- 3 0 5.83
144 531 B_s0 B_sbar0 0 0 5.3693
145 533 B*_s0 B*_sbar0 0 0 5.4163
146 535 B*_2s0 B*_2sbar0 0 0 6.07
147 541 B_c+ B_c- 3 0 6.594
148 543 B*_c+ B*_c- 3 0 6.602
149 545 B*_2c+ B*_2c- 3 0 7.35
150 551 eta_b - 0 0 9.4
151 553 Upsilon - 0 0 9.4603
152 555 chi_2b - 0 0 9.9132
153 1103 dd_1 dd_1bar -2 -1 0.77133
154 1114 Delta- Deltabar+ -3 0 1.234
155 2101 ud_0 ud_0bar 1 -1 0.57933
156 2103 ud_1 ud_1bar 1 -1 0.77133
157 2110 n_diffr0 n_diffrbar0 0 0 0
158 2112 n0 nbar0 0 0 0.93957
159 2114 Delta0 Deltabar0 0 0 1.233
160 2203 uu_1 uu_1bar 4 -1 0.77133
161 2210 p_diffr+ p_diffrbar- 3 0 0
162 2212 p+ pbar- 3 0 0.93827
163 2214 Delta+ Deltabar- 3 0 1.232
164 2224 Delta++ Deltabar-- 6 0 1.231
165 3101 sd_0 sd_0bar -2 -1 0.80473
166 3103 sd_1 sd_1bar -2 -1 0.92953
167 3112 Sigma- Sigmabar+ -3 0 1.19744
168 3114 Sigma*- Sigma*bar+ -3 0 1.3872
169 3122 Lambda0 Lambdabar0 0 0 1.11568
170 3201 su_0 su_0bar 1 -1 0.80473
171 3203 su_1 su_1bar 1 -1 0.92953
172 3212 Sigma0 Sigmabar0 0 0 1.19255
173 3214 Sigma*0 Sigma*bar0 0 0 1.3837
174 3222 Sigma+ Sigmabar- 3 0 1.18937
175 3224 Sigma*+ Sigma*bar- 3 0 1.3828
176 3303 ss_1 ss_1bar -2 -1 1.09361
177 3312 Xi- Xibar+ -3 0 1.3213
178 3314 Xi*- Xi*bar+ -3 0 1.535
179 3322 Xi0 Xibar0 0 0 1.3149
180 3324 Xi*0 Xi*bar0 0 0 1.5318
181 3334 Omega- Omegabar+ -3 0 1.67245
182 4101 cd_0 cd_0bar 1 -1 1.96908
183 4103 cd_1 cd_1bar 1 -1 2.00808
184 4112 Sigma_c0 Sigma_cbar0 0 0 2.4521
185 4114 Sigma*_c0 Sigma*_cbar0 0 0 2.5
186 4122 Lambda_c+ Lambda_cbar- 3 0 2.2849
187 4132 Xi_c0 Xi_cbar0 0 0 2.4703
188 4201 cu_0 cu_0bar 4 -1 1.96908
189 4203 cu_1 cu_1bar 4 -1 2.00808
190 4212 Sigma_c+ Sigma_cbar- 3 0 2.4535
191 4214 Sigma*_c+ Sigma*_cbar- 3 0 2.5
192 4222 Sigma_c++ Sigma_cbar-- 6 0 2.4529
193 4224 Sigma*_c++ Sigma*_cbar-- 6 0 2.5
194 4232 Xi_c+ Xi_cbar- 3 0 2.4656
195 4301 cs_0 cs_0bar 1 -1 2.15432
196 4303 cs_1 cs_1bar 1 -1 2.17967
197 4312 Xi'_c0 Xi'_cbar0 0 0 2.55
198 4314 Xi*_c0 Xi*_cbar0 0 0 2.63
199 4322 Xi'_c+ Xi'_cbar- 3 0 2.55
200 4324 Xi*_c+ Xi*_cbar- 3 0 2.63
201 4332 Omega_c0 Omega_cbar0 0 0 2.704
202 4334 Omega*_c0 Omega*_cbar0 0 0 2.8
203 4403 cc_1 cc_1bar 4 -1 3.27531
204 4412 Xi_cc+ Xi_ccbar- 3 0 3.59798
205 4414 Xi*_cc+ Xi*_ccbar- 3 0 3.65648
206 4422 Xi_cc++ Xi_ccbar-- 6 0 3.59798
207 4424 Xi*_cc++ Xi*_ccbar-- 6 0 3.65648
208 4432 Omega_cc+ Omega_ccbar- 3 0 3.78663
209 4434 Omega*_cc+ Omega*_ccbar- 3 0 3.82466
210 4444 Omega*_ccc++ Omega*_cccbar- 6 0 4.91594
211 5101 bd_0 bd_0bar -2 -1 5.38897
212 5103 bd_1 bd_1bar -2 -1 5.40145
213 5112 Sigma_b- Sigma_bbar+ -3 0 5.8
214 5114 Sigma*_b- Sigma*_bbar+ -3 0 5.81
215 5122 Lambda_b0 Lambda_bbar0 0 0 5.641
216 5132 Xi_b- Xi_bbar+ -3 0 5.84
217 5142 Xi_bc0 Xi_bcbar0 0 0 7.00575
218 5201 bu_0 bu_0bar 1 -1 5.38897
219 5203 bu_1 bu_1bar 1 -1 5.40145
220 5212 Sigma_b0 Sigma_bbar0 0 0 5.8
221 5214 Sigma*_b0 Sigma*_bbar0 0 0 5.81
222 5222 Sigma_b+ Sigma_bbar- 3 0 5.8
223 5224 Sigma*_b+ Sigma*_bbar- 3 0 5.81
224 5232 Xi_b0 Xi_bbar0 0 0 5.84
225 5242 Xi_bc+ Xi_bcbar- 3 0 7.00575
226 5301 bs_0 bs_0bar -2 -1 5.56725
227 5303 bs_1 bs_1bar -2 -1 5.57536
228 5312 Xi'_b- Xi'_bbar+ -3 0 5.96
229 5314 Xi*_b- Xi*_bbar+ -3 0 5.97
230 5322 Xi'_b0 Xi'_bbar0 0 0 5.96
231 5324 Xi*_b0 Xi*_bbar0 0 0 5.97
232 5332 Omega_b- Omega_bbar+ -3 0 6.12
233 5334 Omega*_b- Omega*_bbar+ -3 0 6.13
234 5342 Omega_bc0 Omega_bcbar0 0 0 7.19099
235 5401 bc_0 bc_0bar 1 -1 6.67143
236 5403 bc_1 bc_1bar 1 -1 6.67397
237 5412 Xi'_bc0 Xi'_bcbar0 0 0 7.03724
238 5414 Xi*_bc0 Xi*_bcbar0 0 0 7.0485
239 5422 Xi'_bc+ Xi'_bcbar- 3 0 7.03724
240 5424 Xi*_bc+ Xi*_bcbar- 3 0 7.0485
241 5432 Omega'_bc0 Omega'_bcba 0 0 7.21101
242 5434 Omega*_bc0 Omega*_bcbar0 0 0 7.219
243 5442 Omega_bcc+ Omega_bccbar- 3 0 8.30945
244 5444 Omega*_bcc+ Omega*_bccbar- 3 0 8.31325
245 5503 bb_1 bb_1bar -2 -1 10.07354
246 5512 Xi_bb- Xi_bbbar+ -3 0 10.42272
247 5514 Xi*_bb- Xi*_bbbar+ -3 0 10.44144
248 5522 Xi_bb0 Xi_bbbar0 0 0 10.42272
249 5524 Xi*_bb0 Xi*_bbbar0 0 0 10.44144
250 5532 Omega_bb- Omega_bbbar+ -3 0 10.60209
251 5534 Omega*_bb- Omega*_bbbar+ -3 0 10.61426
252 5542 Omega_bbc0 Omega_bbcbar0 0 0 11.70767
253 5544 Omega*_bbc0 Omega*_bbcbar0 0 0 11.71147
254 5554 Omega*_bbb- Omega*_bbbbar+ -3 0 15.11061
255 10111 a_00 - 0 0 0.9835
256 10113 b_10 - 0 0 1.231
257 10211 a_0+ a_0- 3 0 0.9835
258 10213 b_1+ b_1- 3 0 1.231
259 10221 f_0 - 0 0 1
260 10223 h_1 - 0 0 1.17
261 10311 K*_00 K*_0bar0 0 0 1.429
262 10313 K_10 K_1bar0 0 0 1.29
263 10321 K*_0+ K*_0- 3 0 1.429
264 10323 K_1+ K_1- 3 0 1.29
265 10331 f'_0 - 0 0 1.4
266 10333 h'_1 - 0 0 1.4
267 10411 D*_0+ D*_0- 3 0 2.272
268 10413 D_1+ D_1- 3 0 2.424
269 10421 D*_00 D*_0bar0 0 0 2.272
270 10423 D_10 D_1bar0 0 0 2.424
271 10431 D*_0s+ D*_0s- 3 0 2.5
272 10433 D_1s+ D_1s- 3 0 2.536
273 10441 chi_0c - 0 0 3.4151
274 10443 h_1c - 0 0 3.46
275 10511 B*_00 B*_0bar0 0 0 5.68
276 10513 B_10 B_1bar0 0 0 5.73
277 10521 B*_0+ B*_0- 3 0 5.68
278 10523 B_1+ B_1- 3 0 5.73
279 10531 B*_0s0 B*_0sbar0 0 0 5.92
280 10533 B_1s0 B_1sbar0 0 0 5.97
281 10541 B*_0c+ B*_0c- 3 0 7.25
282 10543 B_1c+ B_1c- 3 0 7.3
283 10551 chi_0b - 0 0 9.8598
284 10553 h_1b - 0 0 9.875
285 20113 a_10 - 0 0 1.23
286 20213 a_1+ a_1- 3 0 1.23
287 20223 f_1 - 0 0 1.282
288 20313 K*_10 K*_1bar0 0 0 1.402
289 20323 K*_1+ K*_1- 3 0 1.402
290 20333 f'_1 - 0 0 1.427
291 20413 D*_1+ D*_1- 3 0 2.372
292 20423 D*_10 D*_1bar0 0 0 2.372
293 20433 D*_1s+ D*_1s- 3 0 2.56
294 20443 chi_1c - 0 0 3.5106
295 20513 B*_10 B*_1bar0 0 0 5.78
296 20523 B*_1+ B*_1- 3 0 5.78
297 20533 B*_1s0 B*_1sbar0 0 0 6.02
298 20543 B*_1c+ B*_1c- 3 0 7.3
299 20553 chi_1b - 0 0 9.8919
300 100443 psi' - 0 0 3.686
301 100553 Upsilon' - 0 0 10.0233
302 1000001 ~d_L ~d_Lbar -1 1 500
303 1000002 ~u_L ~u_Lbar 2 1 500
304 1000003 ~s_L ~s_Lbar -1 1 500
305 1000004 ~c_L ~c_Lbar 2 1 500
306 1000005 ~b_1 ~b_1bar -1 1 500
307 1000006 ~t_1 ~t_1bar 2 1 500
308 1000011 ~e_L- ~e_L+ -3 0 500
309 1000012 ~nu_eL ~nu_eLbar 0 0 500
310 1000013 ~mu_L- ~mu_L+ -3 0 500
311 1000014 ~nu_muL ~nu_muLbar 0 0 500
312 1000015 ~tau_1- ~tau_1+ -3 0 500
313 1000016 ~nu_tauL ~nu_tauLbar 0 0 500
314 1000021 ~g - 0 2 500
315 1000022 ~chi_10 - 0 0 500
316 1000023 ~chi_20 - 0 0 500
317 1000024 ~chi_1+ ~chi_1- 3 0 500
318 1000025 ~chi_30 - 0 0 500
319 1000035 ~chi_40 - 0 0 500
320 1000037 ~chi_2+ ~chi_2- 3 0 500
321 1000039 ~gravitino - 0 0 500
322 2000001 ~d_R ~d_Rbar -1 1 500
323 2000002 ~u_R ~u_Rbar 2 1 500
324 2000003 ~s_R ~s_Rbar -1 1 500
325 2000004 ~c_R ~c_Rbar 2 1 500
326 2000005 ~b_2 ~b_2bar -1 1 500
327 2000006 ~t_2 ~t_2bar 2 1 500
328 2000011 ~e_R- ~e_R+ -3 0 500
329 2000012 ~nu_eR ~nu_eRbar 0 0 500
330 2000013 ~mu_R- ~mu_R+ -3 0 500
331 2000014 ~nu_muR ~nu_muRbar 0 0 500
332 2000015 ~tau_2- ~tau_2+ -3 0 500
333 2000016 ~nu_tauR ~nu_tauRbar 0 0 500
334 4000001 d* d*bar -1 1 400
335 4000002 u* u*bar 2 1 400
336 4000011 e*- e*bar+ -3 0 400
337 4000012 nu*_e0 nu*_ebar0 0 0 400
"""

LIFETIMES = "13 658654; 15 0.0872; 84 0.1; 85 0.387; 102 3e-05; 105 15500; 107 7804.5; 114 26.762; 118 3709; 125 0.317; 128 0.1244; 131 0.14; 138 0.468; 141 0.462; 144 0.483; 147 0.15; 167 44.34; 169 78.88; 174 23.96; 177 49.1; 179 87.1; 181 24.6; 186 0.0618; 187 0.029; 194 0.106; 201 0.019; 204 0.1; 205 0.1; 206 0.1; 207 0.1; 208 0.1; 209 0.1; 210 0.1; 215 0.342; 216 0.387; 217 0.387; 224 0.387; 225 0.387; 232 0.387; 234 0.387; 237 0.387; 238 0.387; 239 0.387; 240 0.387; 241 0.387; 242 0.387; 243 0.387; 244 0.387; 246 0.387; 247 0.387; 248 0.387; 249 0.387; 250 0.387; 251 0.387; 252 0.387; 253 0.387; 254 0.387"

WIDTHS = "6 1.4/14; 23 2.47833/24.78326; 24 2.069/20.69; 25 0.00295/0.02954; 32 14.67788/146.77876; 34 16.79392/167.93924; 35 8.45231/84.52308; 36 4.93534/49.35344; 37 5.80468/58.04675; 38 19.1898/191.89803; 39 0.39162/3.91624; 40 417.35283/4173.5283; 103 0.151/0.4; 104 0.107/0.25; 108 0.149/0.4; 109 0.107/0.25; 112 0.00843/0.1; 113 0.185/0.17; 116 0.0505/0.2; 117 0.109/0.12; 119 0.0498/0.2; 120 0.098/0.12; 122 0.0002/0.002; 123 0.00443/0.015; 124 0.076/0.2; 127 0.023/0.12; 130 0.023/0.12; 133 0.015/0.05; 135 0.0013/0.005; 137 0.002/0.01; 140 0.02/0.05; 143 0.02/0.05; 146 0.02/0.05; 149 0.02/0.05; 154 0.12/0.14; 159 0.12/0.14; 163 0.12/0.14; 164 0.12/0.14; 168 0.0394/0.04; 173 0.036/0.035; 175 0.0358/0.035; 178 0.0099/0.05; 180 0.0091/0.05; 255 0.06/0.05; 256 0.142/0.25; 257 0.06/0.05; 258 0.142/0.25; 260 0.36/0.2; 261 0.287/0.4; 262 0.09/0.005; 263 0.287/0.4; 264 0.09/0.01; 265 0.25/0.35; 266 0.08/0.001; 267 0.05/0.1; 268 0.02/0.08; 269 0.05/0.1; 270 0.02/0.08; 271 0.05/0.1; 273 0.014/0.05; 274 0.01/0.02; 275 0.05/0.1; 276 0.05/0.1; 277 0.05/0.1; 278 0.05/0.1; 279 0.05/0.1; 280 0.05/0.1; 281 0.05/0.05; 282 0.05/0.1; 284 0.01/0.02; 285 0.4/0.3; 286 0.4/0.3; 287 0.025/0.05; 288 0.174/0.3; 289 0.174/0.3; 290 0.053/0.02; 291 0.05/0.1; 292 0.05/0.1; 293 0.05/0.03; 294 0.0009/0.001; 295 0.05/0.1; 296 0.05/0.1; 297 0.05/0.1; 298 0.05/0.1; 334 2.60511/26.05109; 335 2.60839/26.08388; 336 0.42904/4.29043; 337 0.41921/4.19206"

FIXED_BLOCKS = """\
111|102|1|620|621|0.988: 22 22; 0.012: 22 11 -11 [2]
113|103|1|622|626|0.998739: 211 -211 [3]; 0.00079: 111 22; 0.00038: 221 22; 0.000046: 13 -13; 0.000045: 11 -11
130|105|0|636|644|0.2112: 111 111 111; 0.1256: 211 -211 111; 0.1939: -12 11 211 [42]; 0.1939: 12 -11 -211 [42]; 0.1359: -14 13 211 [42]; 0.1359: 14 -13 -211 [42]; 0.002: 211 -211; 0.001: 111 111; 0.0006: 22 22
211|107|0|645|646|0.999877: -13 14; 0.000123: -11 12
213|108|1|647|648|0.99955: 211 111 [3]; 0.00045: 211 22
221|111|1|656|663|0.3923: 22 22; 0.321: 111 111 111; 0.2317: 211 -211 111; 0.0478: 22 211 -211; 0.0049: 22 11 -11 [2]; 0.0013: 211 -211 11 -11; 0.0003: 22 13 -13; 0.0007: 111 22 22
223|112|1|664|669|0.89: 211 -211 111 [1]; 0.08693: 22 111; 0.0221: 211 -211 [3]; 0.00083: 221 22; 0.00007: 111 111 22; 0.00007: 11 -11
310|114|1|679|680|0.6861: 211 -211; 0.3139: 111 111
311|115|1|681|682|0.5: 130; 0.5: 310
313|116|1|683|685|0.665: 321 -211 [3]; 0.333: 311 111 [3]; 0.002: 311 22
321|118|0|696|701|0.6352: -13 14; 0.2116: 211 111; 0.0559: 211 211 -211; 0.0173: 211 111 111; 0.0482: 12 -11 111 [42]; 0.0318: 14 -13 111 [42]
323|119|1|702|704|0.666: 311 211 [3]; 0.333: 321 111 [3]; 0.001: 321 22
331|122|1|716|721|0.437: 211 -211 221; 0.208: 111 111 221; 0.302: 22 113; 0.0302: 22 223; 0.0212: 22 22; 0.0016: 111 111 111
333|123|1|722|732|0.48947: 321 -321 [3]; 0.34: 130 310 [3]; 0.043: -213 211; 0.043: 113 111; 0.043: 213 -211; 0.027: 211 -211 111 [1]; 0.0126: 22 221; 0.0013: 111 22; 0.0003: 11 -11; 0.00025: 13 -13; 0.00008: 211 -211
1114|154|1|1111||1: 2112 -211
2114|159|1|1112|1114|0.331: 2212 -211; 0.663: 2112 111; 0.006: 2112 22
2214|163|1|1115|1117|0.663: 2212 111; 0.331: 2112 211; 0.006: 2212 22
2224|164|1|1118||1: 2212 211
3112|167|1|1119|1120|0.999: 2112 -211; 0.001: -12 11 2112
3114|168|1|1121|1123|0.88: 3122 -211; 0.06: 3212 -211; 0.06: 3112 111
3122|169|1|1124|1127|0.639: 2212 -211; 0.358: 2112 111; 0.002: 2112 22; 0.001: -12 11 2212
3212|172|1|1128||1: 3122 22
3214|173|1|1129|1131|0.88: 3122 111; 0.06: 3222 -211; 0.06: 3112 211
3222|174|1|1132|1134|0.516: 2212 111; 0.483: 2112 211; 0.001: 2212 22
3224|175|1|1135|1137|0.88: 3122 211; 0.06: 3222 111; 0.06: 3212 211
3312|177|1|1138|1142|0.9988: 3122 -211; 0.0001: 3112 22; 0.0006: -12 11 3122; 0.0004: -14 13 3122; 0.0001: -12 11 3212
3314|178|1|1143|1144|0.667: 3322 -211; 0.333: 3312 111
3322|179|1|1145|1147|0.9954: 3122 111; 0.0011: 3122 22; 0.0035: 3212 22
3324|180|1|1148|1149|0.333: 3322 111; 0.667: 3312 211
3334|181|1|1150|1153|0.676: 3122 -321; 0.234: 3322 -211; 0.085: 3312 111; 0.005: -12 11 3322
"""


# ---------------------------------------------------------------------------------------
# The project's hadron and tau channels (src/particles/particle_data.cpp)
# ---------------------------------------------------------------------------------------

def read_project_channels(path):
    src = open(path).read()
    kh = re.search(r"khmcin\[kPdgRows\] = \{(.*?)\};", src, re.S).group(1)
    kh = [int(x) for x in kh.replace("\n", " ").split(",") if x.strip()]
    had = re.findall(r'\{"[^"]*", [-\d.e+]+, [-\d.e+]+, [-\d.e+]+, -?\d+, -?\d+, -?\d+, -?\d+, '
                     r'(-?\d+), (-?\d+), -?\d+\},\s*// (-?\d+)', src)
    chs = re.findall(r'\{"[^"]*", ([-\d.e+]+), \{(-?\d+), (-?\d+), (-?\d+)\}\},\s*// (-?\d+)', src)
    chan = {int(c[4]): (float(c[0]), [int(c[1]), int(c[2]), int(c[3])]) for c in chs}

    def code(j):
        return kh[j + 6] if -6 <= j <= 410 else 0

    table = {}
    for k1, k2, j in had:
        j, k1, k2 = int(j), int(k1), int(k2)
        kf = code(j)
        if kf in (0, 9999, 99999) or kf in table:
            continue
        lst = []
        for c in range(k1, k2 + 1):
            br, words = chan[c]
            ds = []
            for w in words:
                if w >= 1000:
                    ds += [w % 1000, w // 1000]
                elif w != 0:
                    ds.append(w)
            lst.append((br, [code(d) for d in ds]))
        table[kf] = lst
    return table


# ---------------------------------------------------------------------------------------
# Particle table
# ---------------------------------------------------------------------------------------

def parse_particles():
    rows = {}
    for line in PARTICLES.splitlines():
        kc, kf, name, aname, chg, col, mass = line.split()
        rows[int(kc)] = dict(kf=int(kf), name=name, aname="" if aname == "-" else aname,
                             chg=int(chg), col=int(col), mass=mass,
                             width="0", cut="0", life="0")
    for item in LIFETIMES.split(";"):
        kc, v = item.split()
        rows[int(kc)]["life"] = v
    for item in WIDTHS.split(";"):
        kc, v = item.split()
        w, c = v.split("/")
        rows[int(kc)]["width"], rows[int(kc)]["cut"] = w, c
    for kc in range(302, 334):
        if kc in (321, 329, 331, 333):
            rows[kc]["width"], rows[kc]["cut"] = "0", "1e-05"
        else:
            rows[kc]["width"], rows[kc]["cut"] = "1", "10"
    return rows


P = parse_particles()
KC_OF = {r["kf"]: kc for kc, r in P.items()}


def kc_of(kf):
    a = abs(kf)
    if a <= 100:
        return a if a in P else 0
    kc = KC_OF.get(a, 0)
    if kc and kf < 0 and not P[kc]["aname"]:
        return 0
    return kc


def charge3(kf):
    kc = kc_of(kf)
    if not kc:
        return None
    return P[kc]["chg"] * (1 if kf > 0 else -1)


PLACEHOLDERS = {81, 82, 83, 84, 85}


def conserves_charge(kf, prods):
    if any(abs(p) in PLACEHOLDERS for p in prods):
        return True
    s = 0
    for p in prods:
        c = charge3(p)
        if c is None:
            return False
        s += c
    return s == charge3(kf)


# ---------------------------------------------------------------------------------------
# Decay channels
# ---------------------------------------------------------------------------------------

class Ch:
    def __init__(self, prods, br=0.0, me=0, on=1, brtext=None):
        self.prods = list(prods)
        self.br = br
        self.brtext = brtext
        self.me = me
        self.on = on


class Block:
    def __init__(self, kc, chans, mdcy1=1, fixed_first=None):
        self.kc = kc
        self.chans = chans
        self.mdcy1 = mdcy1
        self.fixed_first = fixed_first


def parse_channels(text):
    out = []
    for item in text.split(";"):
        br, rest = item.split(":")
        me = 0
        m = re.search(r"\[(\d+)\]", rest)
        if m:
            me = int(m.group(1))
            rest = rest[:m.start()]
        out.append(Ch([int(x) for x in rest.split()], float(br), me, 1, br.strip()))
    return out


QUARK_KF = [1, 2, 3, 4, 5, 6, 7, 8]
LEPTON_KF = [11, 12, 13, 14, 15, 16, 17, 18]
MASS = {kc: float(r["mass"]) for kc, r in P.items()}
VCKM = [[0.95113, 0.04884, 3e-05, 0.0], [0.04884, 0.9494, 0.00176, 0.0],
        [3e-05, 0.00176, 0.99821, 0.0], [0.0, 0.0, 0.0, 1.0]]


def w_order_pairs():
    """Antiquark-quark pairs of a positive W: four up-type partners per down-type antiquark."""
    return [(-d, u) for d in (1, 3, 5, 7) for u in (2, 4, 6, 8)]


def quark_couplings(q):
    up = q % 2 == 0
    rows = [Ch([21, q], me=102), Ch([22, q], me=102), Ch([23, q], me=102)]
    partners = (1, 3, 5, 7) if up else (2, 4, 6, 8)
    w = 24 if up else -24
    for p in partners:
        rows.append(Ch([w, p], me=102, on=-1 if p in (7, 8) else 1))
    rows.append(Ch([25, q], me=102))
    return rows


def heavy_fermion(kc):
    """Heavy quarks and the fourth-generation leptons: coupling rows of zero width and the
    channels that the width routines give by position."""
    chi0 = [1000022, 1000023, 1000025, 1000035]
    if kc == 6:
        rows = [Ch([21, 6], me=102), Ch([22, 6], me=102), Ch([23, 6], me=102)]
        rows += [Ch([24, d], me=53, on=-1 if d == 7 else 1) for d in (1, 3, 5, 7)]
        rows += [Ch([25, 6], me=102), Ch([37, 5], me=53, on=-1)]
        rows += [Ch([c, 1000006], me=53) for c in chi0]
        return rows
    if kc == 7:
        rows = [Ch([21, 7], me=102), Ch([22, 7], me=102), Ch([23, 7], me=102)]
        rows += [Ch([-24, u], me=53) for u in (2, 4, 6, 8)]
        rows += [Ch([25, 7], me=102), Ch([-37, 4], me=53, on=-1), Ch([-37, 6], me=53, on=-1)]
        return rows
    if kc == 8:
        rows = [Ch([21, 8], me=102), Ch([22, 8], me=102), Ch([23, 8], me=102)]
        rows += [Ch([24, d], me=53) for d in (1, 3, 5, 7)]
        rows += [Ch([25, 8], me=102), Ch([37, 5], me=53, on=-1), Ch([37, 7], me=53, on=-1)]
        return rows
    if kc == 17:
        return [Ch([22, 17], me=102), Ch([23, 17], me=102), Ch([-24, 18], me=53),
                Ch([25, 17], me=102), Ch([-37, 18], me=53)]
    if kc == 18:
        return [Ch([23, 18], me=102), Ch([24, 17], me=53), Ch([37, 17], me=53)]
    raise ValueError(kc)


def lepton_couplings(kc):
    if kc % 2 == 1:  # charged lepton
        return [Ch([22, kc], me=102), Ch([23, kc], me=102), Ch([-24, kc + 1], me=102),
                Ch([25, kc], me=102)]
    return [Ch([23, kc], me=102), Ch([24, kc - 1], me=102)]


def z0_block():
    """Z0: quark pairs (type 32) and lepton pairs; the first four ratios are fixed, the others
    follow from the vector and axial couplings (sin^2 theta_W = 0.232) with the QCD factor
    fitted to the fixed d-quark ratio, so that the open channels add up to 1."""
    xw = 0.232
    mz = MASS[23]

    def width(kf, radc):
        ef = P[kf]["chg"] / 3.0
        af = 1.0 if ef + 0.1 > 0 else -1.0
        vf = af - 4 * ef * xw
        rm1 = (MASS[kf] / mz) ** 2
        be = math.sqrt(max(0.0, 1 - 4 * rm1))
        fcof = 3 * radc if kf <= 8 else 1.0
        return fcof * (vf * vf * (1 + 2 * rm1) + af * af * (1 - 4 * rm1)) * be

    open_kf = [1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16]

    def ratio_d(radc):
        tot = sum(width(k, radc) for k in open_kf)
        return width(1, radc) / tot

    lo, hi = 0.5, 2.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if ratio_d(mid) < 0.15403:
            lo = mid
        else:
            hi = mid
    radc = 0.5 * (lo + hi)
    wd = {k: width(k, radc) for k in open_kf}
    fixed = {1: "0.15403", 2: "0.11945", 3: "0.15402", 4: "0.11931"}
    rest = [k for k in open_kf if k not in fixed]
    left = 1.0 - sum(float(v) for v in fixed.values())
    srest = sum(wd[k] for k in rest)
    chans = []
    for i, kf in enumerate(QUARK_KF + LEPTON_KF):
        me = 32 if kf <= 8 else 0
        on = -1 if kf in (7, 8, 17, 18) else 1
        if kf in fixed:
            chans.append(Ch([kf, -kf], float(fixed[kf]), me, on, fixed[kf]))
        elif kf in rest:
            chans.append(Ch([kf, -kf], round(left * wd[kf] / srest, 5), me, on))
        else:
            chans.append(Ch([kf, -kf], 0.0, me, on))
    # rounding remainder to the largest open lepton-free channel not fixed (b bbar)
    s = sum(c.br for c in chans)
    for c in chans:
        if c.prods == [5, -5]:
            c.br = round(c.br + 1.0 - s, 12)
    return chans, radc


def w_block():
    chans = [Ch(list(p), me=32) for p in w_order_pairs()]
    chans += [Ch([-l, l + 1], me=0) for l in (11, 13, 15, 17)]
    for pos in (4, 8, 12, 13, 14, 15, 16, 20):
        chans[pos - 1].on = -1
    return chans


def susy_neutral_pairs():
    chi0 = [1000022, 1000023, 1000025, 1000035]
    prs = [(chi0[i], chi0[j]) for i in range(4) for j in range(i, 4)]
    prs += [(1000024, -1000024), (1000037, -1000037), (1000024, -1000037), (1000037, -1000024)]
    sq = [(1000001, 2000001), (1000002, 2000002), (1000003, 2000003), (1000004, 2000004),
          (1000005, 2000005), (1000006, 2000006)]
    for a, b in sq:
        prs += [(a, -a), (b, -b), (a, -b), (b, -a)]
    for a, b in [(1000011, 2000011), (1000013, 2000013), (1000015, 2000015)]:
        prs += [(a, -a), (b, -b), (a, -b), (b, -a)]
    prs += [(1000012, -1000012), (1000014, -1000014), (1000016, -1000016)]
    return [Ch(list(p), me=53) for p in prs]


def susy_charged_pairs():
    chi0 = [1000022, 1000023, 1000025, 1000035]
    prs = [(c, ch) for ch in (1000024, 1000037) for c in chi0]
    for (ul, ur), (dl, dr) in [((1000002, 2000002), (1000001, 2000001)),
                               ((1000004, 2000004), (1000003, 2000003)),
                               ((1000006, 2000006), (1000005, 2000005))]:
        prs += [(ul, -dl), (ur, -dr), (ul, -dr), (ur, -dl)]
    for l, n in [(1000011, 1000012), (2000011, 1000012), (1000013, 1000014), (2000013, 1000014),
                 (1000015, 1000016), (2000015, 1000016)]:
        prs.append((-l, n))
    return [Ch(list(p), me=53) for p in prs]


def fermion_pairs(me_q=53, me_l=53, leptons=(11, 13, 15, 17)):
    return ([Ch([q, -q], me=me_q) for q in QUARK_KF] + [Ch([l, -l], me=me_l) for l in leptons])


def higgs_block(kc):
    rows = fermion_pairs()
    rows += [Ch([21, 21], me=53), Ch([22, 22], me=53), Ch([22, 23], me=53),
             Ch([23, 23], me=53), Ch([24, -24], me=53)]
    if kc == 35:
        rows += [Ch([23, 25], me=53), Ch([25, 25], me=53), Ch([36, 36], me=53)]
    elif kc == 36:
        rows += [Ch([23, 25], me=53)]
    return rows + susy_neutral_pairs()


def charged_higgs_block():
    rows = [Ch([-1, 2], me=53), Ch([-3, 4], me=53), Ch([-5, 6], me=53), Ch([-7, 8], me=53)]
    rows += [Ch([-l, l + 1], me=53) for l in (11, 13, 15, 17)]
    rows += [Ch([24, 25], me=53)]
    return rows + susy_charged_pairs()


def zprime_block():
    rows = [Ch([q, -q], me=32) for q in QUARK_KF] + [Ch([l, -l], me=0) for l in LEPTON_KF]
    rows += [Ch([24, -24]), Ch([37, -37]), Ch([23, 22]), Ch([23, 25]), Ch([25, 36]), Ch([35, 36])]
    for pos in [7, 8] + list(range(15, 23)):
        rows[pos - 1].on = -1
    return rows


def wprime_block():
    rows = w_block()
    for c in rows:
        c.on = 1
    rows += [Ch([24, 23]), Ch([24, 22]), Ch([24, 25])]
    for pos in [4, 8] + list(range(12, 17)) + list(range(20, 24)):
        rows[pos - 1].on = -1
    return rows


def r0_block():
    rows = [Ch([1, -3], me=32), Ch([2, -4], me=32), Ch([3, -5], me=32), Ch([4, -6], me=32),
            Ch([5, -7], me=32), Ch([6, -8], me=32), Ch([11, -13]), Ch([13, -15]), Ch([15, -17])]
    for pos in (5, 6, 9):
        rows[pos - 1].on = -1
    return rows


def techni_blocks():
    b = {}
    b[38] = [Ch([5, -5], me=32), Ch([6, -6], me=32), Ch([21, 21], me=32)]
    b[39] = [Ch([2, 11])]
    b[51] = [Ch([5, -5], me=32), Ch([4, -4], me=32), Ch([15, -15])]
    b[52] = [Ch([4, -5], me=32), Ch([-15, 16])]
    b[53] = [Ch([5, -5], me=32), Ch([4, -4], me=32), Ch([15, -15])]
    r = [Ch([24, -24]), Ch([24, -52]), Ch([52, -24]), Ch([52, -52])]
    r += [Ch([q, -q], me=32) for q in QUARK_KF] + [Ch([l, -l]) for l in LEPTON_KF]
    b[54] = r
    r = [Ch([24, 23]), Ch([24, 51]), Ch([52, 23]), Ch([52, 51])]
    r += [Ch(list(p), me=32) for p in w_order_pairs()]
    r += [Ch([-l, l + 1]) for l in (11, 13, 15, 17)]
    b[55] = r
    r = [Ch([22, 51]), Ch([23, 51], on=-1)]
    r += [Ch([q, -q], me=32) for q in QUARK_KF] + [Ch([l, -l]) for l in LEPTON_KF]
    b[56] = r
    return b


def generic_heavy(kq):
    """Generic list of a heavy quark: the free-quark decay Q -> q' W*, each vertex weighted by
    |V|^2 and each quark pair by 3 colours, with the spectator flavour 81 that the decay routine
    completes into a hadron; channels closed by the quark masses are left out."""
    mq = MASS[kq]
    up = kq % 2 == 0
    chans = []
    if up:  # c -> d/s + W+
        for qd, vrow in ((3, 1), (1, 0)):
            v1 = VCKM[1][vrow]
            for l in (11, 13, 15):
                if MASS[qd] + MASS[l] < mq:
                    chans.append(Ch([-l, l + 1, qd, 81], v1, 42))
            for u in (2,):
                for d in (1, 3):
                    w = v1 * 3 * VCKM[0][0 if d == 1 else 1]
                    if MASS[qd] + MASS[u] + MASS[d] < mq:
                        chans.append(Ch([u, -d, qd, 81], w, 11))
    else:  # b -> c/u + W-
        for qu, vrow in ((4, 1), (2, 0)):
            v1 = VCKM[vrow][2]
            for l in (11, 13, 15):
                if MASS[qu] + MASS[l] < mq:
                    chans.append(Ch([l, -(l + 1), qu, 81], v1, 42))
            for uu, urow in ((2, 0), (4, 1)):
                for d in (1, 3):
                    w = v1 * 3 * VCKM[urow][0 if d == 1 else 1]
                    if MASS[qu] + MASS[uu] + MASS[d] < mq:
                        chans.append(Ch([d, -uu, qu, 81], w, 11))
    s = sum(c.br for c in chans)
    for c in chans:
        c.br = c.br / s
    return chans


def is_meson(kf):
    a = abs(kf)
    return a > 100 and (a // 10) % 10 != 0 and (a // 1000) % 10 == 0


def is_pseudoscalar(kf):
    a = abs(kf)
    return is_meson(kf) and a % 10 == 1 or a in (130, 310)


def is_vector(kf):
    return is_meson(kf) and abs(kf) % 10 == 3


def is_lepton(kf):
    return 11 <= abs(kf) <= 18


def decay_type(kf, prods):
    if is_vector(kf) and len(prods) == 2 and all(is_pseudoscalar(p) for p in prods):
        return 3
    if any(is_lepton(p) for p in prods) and any(abs(p) > 100 for p in prods):
        return 42
    return 0


def from_project(kf, table):
    """Channels of the project's decay table, with products in the package's codes; channels
    whose products the package's table lacks or that do not conserve charge are dropped and
    the others renormalised."""
    src = table.get(kf)
    sign = 1
    if src is None and -kf in table:
        src, sign = table[-kf], -1
    if src is None:
        return None
    out = []
    for br, prods in src:
        prods = [sign * p for p in prods]
        prods = [p if kc_of(p) or abs(p) <= 100 else 0 for p in prods]
        if 0 in prods or not prods or br <= 0:
            continue
        if len(prods) > 5 or not conserves_charge(kf, prods):
            continue
        if prods == [kf]:
            continue
        out.append(Ch(prods, br, decay_type(kf, prods)))
    if not out:
        return None
    close_below_threshold(kf, out)
    s = sum(c.br for c in out)
    for c in out:
        c.br /= s
    return out


def mass_range(kf):
    r = P[kc_of(kf)]
    return float(r["mass"]) - float(r["cut"]), float(r["mass"]) + float(r["cut"])


def open_at_some_mass(kf, prods):
    """Whether the products at their lightest masses fit below the heaviest mass of the
    parent: a channel that fails this can never be chosen successfully, and the decay would
    draw it again and again."""
    if len(prods) < 2:
        return True
    return sum(mass_range(p)[0] for p in prods) < mass_range(kf)[1]


def same_charge_partner(kf, b):
    """The isospin partner of baryon b with the charge of kf (one u and d exchanged)."""
    if charge3(b) == charge3(kf):
        return b
    sign = 1 if b > 0 else -1
    digits = list(str(abs(b)))
    for i in (1, 2):
        for q, r in (("1", "2"), ("2", "1")):
            if digits[i] != q:
                continue
            c = digits.copy()
            c[i] = r
            cand = sign * int("".join(c))
            if kc_of(cand) and charge3(cand) == charge3(kf):
                return cand
    return None


CLOSED_CHANNELS = []  # (kf, products, what became of them)


def close_below_threshold(kf, chans):
    """Channels of the project's table that the package's masses close: the package's older
    masses put some excited states below the thresholds of their measured decays. A closed
    channel beside open ones is switched off (state -1, ratio 0; the row keeps its place);
    an excited baryon whose every channel is a closed single-pion emission decays
    radiatively to the partner of its own charge, as the states below the pion threshold of
    the table already do."""
    closed = [c for c in chans if not open_at_some_mass(kf, c.prods)]
    if not closed:
        return
    if len(closed) < len(chans):
        for c in closed:
            CLOSED_CHANNELS.append((kf, list(c.prods), "is switched off"))
            c.br, c.on = 0.0, -1
        return
    for c in closed:
        pions = [p for p in c.prods if abs(p) in (111, 211)]
        rest = [p for p in c.prods if abs(p) not in (111, 211)]
        partner = same_charge_partner(kf, rest[0]) if len(pions) == 1 and len(rest) == 1 else None
        if partner is None or not open_at_some_mass(kf, [partner, 22]):
            raise SystemExit(f"{kf}: every channel closed at the package's masses")
        CLOSED_CHANNELS.append((kf, list(c.prods), f"becomes {partner} gamma"))
        c.prods, c.me = [partner, 22], 0


CHARMONIA = {441, 443, 445, 10441, 10443, 20443, 100443}
BOTTOMONIA = {551, 553, 555, 10551, 10553, 20553, 100553}


def light_hadronic(prods):
    """A channel of only hadrons without a heavy quark-antiquark state."""
    for p in prods:
        a = abs(p)
        if a <= 100:
            return False
        if a in CHARMONIA or a in BOTTOMONIA:
            return False
    return True


def quarkonium(kf, table):
    src = from_project(kf, table)
    if src is None:
        return None
    keep = [c for c in src if not light_hadronic(c.prods)]
    had = sum(c.br for c in src if light_hadronic(c.prods))
    if kf in CHARMONIA:
        out = keep + ([Ch([82, -82], had, 12)] if had > 0 else [])
    elif kf in (553, 100553):
        bmumu = sum(c.br for c in keep if sorted(c.prods) == [-13, 13])
        photon = sum(c.br for c in keep if 22 in c.prods)
        leptonic = [c for c in keep if 22 not in c.prods and all(is_lepton(p) for p in c.prods)]
        other = [c for c in keep if c not in leptonic and 22 not in c.prods]
        qq = [Ch([q, -q], 3 * (P[q]["chg"] / 3.0) ** 2 * bmumu, 32) for q in (1, 2, 3, 4)]
        rest = 1.0 - sum(c.br for c in leptonic + other + qq) - photon
        out = leptonic + other + qq + [Ch([22, 21, 21], photon, 4), Ch([21, 21, 21], rest, 4)]
    else:
        out = keep + ([Ch([21, 21], had, 32)] if had > 0 else [])
    s = sum(c.br for c in out)
    for c in out:
        c.br /= s
    return out


def tau_block(table):
    """tau-: leptonic channels (type 42), the neutrino with one hadron (type 0), the many-body
    hadronic channels (type 41), then the four coupling rows."""
    src = from_project(15, table)
    lep, one, multi = [], [], []
    for c in src:
        hadr = [p for p in c.prods if abs(p) > 100]
        if not hadr:
            lep.append(Ch(c.prods, c.br, 42))
        else:
            multi.append(c)
    # pi- pi0 through the rho-, K pi through the K*-
    merged = {}
    for c in multi:
        hs = sorted(p for p in c.prods if abs(p) > 100)
        key = None
        if hs == sorted([-211, 111]):
            key = -213
        elif hs in (sorted([-321, 111]), sorted([-311, -211]), sorted([-211, 130]),
                    sorted([-211, 310])):
            key = -323
        elif len(hs) == 1:
            key = hs[0]
        if key is not None:
            merged[key] = merged.get(key, 0.0) + c.br
    for key in (-211, -321, -213, -323):
        one.append(Ch([16, key], merged.pop(key, 0.0), 0))
    rest = [c for c in multi if not (len([p for p in c.prods if abs(p) > 100]) <= 2 and
            any(sorted(p for p in c.prods if abs(p) > 100) == s for s in (
                sorted([-211, 111]), sorted([-321, 111]), sorted([-311, -211]),
                sorted([-211, 130]), sorted([-211, 310]), [-211], [-321])))]
    multi_rows = [Ch(c.prods, c.br, 41) for c in rest]
    nmulti = 50 - len(lep) - len(one)
    if len(multi_rows) > nmulti:
        multi_rows.sort(key=lambda c: -c.br)
        extra = sum(c.br for c in multi_rows[nmulti:])
        multi_rows = multi_rows[:nmulti]
        s = sum(c.br for c in multi_rows)
        for c in multi_rows:
            c.br += extra * c.br / s
    # The remaining hadronic rows hold the further four-hadron modes that charge, strangeness
    # (0 or -1) and the tau mass allow, lightest first, at ratio 0: the project's list has no
    # share left for them.
    have = {tuple(sorted(c.prods)) for c in multi_rows}
    pool = [-211, 211, 111, -321, 321, -311, 311, 221, 223]
    strange = {-321: -1, 321: 1, -311: -1, 311: 1}
    combos = []
    for combo in itertools.combinations_with_replacement(pool, 4):
        if sum(P[kc_of(h)]["chg"] * (1 if h > 0 else -1) for h in combo) != -3:
            continue
        if sum(strange.get(h, 0) for h in combo) not in (0, -1):
            continue
        mass = sum(MASS[kc_of(h)] for h in combo)
        if mass >= MASS[15]:
            continue
        prods = list(combo) + [16]
        if tuple(sorted(prods)) in have:
            continue
        combos.append((round(mass, 6), prods))
    combos.sort()
    k = 0
    while len(multi_rows) < nmulti:
        multi_rows.append(Ch(combos[k][1], 0.0, 41))
        k += 1
    chans = lep + one + multi_rows
    s = sum(c.br for c in chans)
    for c in chans:
        c.br /= s
    return chans + lepton_couplings(15)


SFERMIONS = [1000001, 1000002, 1000003, 1000004, 1000005, 1000006, 1000011, 1000012, 1000013,
             1000014, 1000015, 1000016, 2000001, 2000002, 2000003, 2000004, 2000005, 2000006,
             2000011, 2000013, 2000015]
CHI0 = [1000022, 1000023, 1000025, 1000035]
CHIP = [1000024, 1000037]


def susy_block(kc):
    """A supersymmetric partner: its two-body channels into a standard particle and a partner
    (ratios 0; the resonance decays set them).  Sfermions: their fermion with each neutralino,
    the isospin partner with each chargino, quarks also with the gluino, the heavier third-
    generation states the lighter ones with Z0, h0 or a W; neutralinos and charginos: every
    sfermion with its fermion, the lighter gauginos with a gauge or Higgs boson; the gluino:
    every squark with its quark and the neutralinos with a gluon; all also with the gravitino."""
    kf = P[kc]["kf"]
    base = kf % 1000000
    rows = []
    if base <= 16 and base not in (21, 22, 23, 24, 25, 35, 37):
        quark = base <= 6
        up = base % 2 == 0
        rows = [Ch([c, base], me=53) for c in CHI0]
        partner = base - 1 if up else base + 1
        sign = 1 if up else -1
        rows += [Ch([sign * c, partner], me=53) for c in CHIP]
        if quark:
            rows.append(Ch([1000021, base], me=53))
        if kf in (2000005, 2000006, 2000015):
            light = 1000000 + base
            iso = {5: 1000006, 6: 1000005, 15: 1000016}[base]
            w = 24 if base == 6 else -24
            rows += [Ch([light, 23], me=53), Ch([light, 25], me=53), Ch([iso, w], me=53)]
        rows.append(Ch([1000039, base], me=53))
        return rows
    if base == 21:
        for sq in [q for q in SFERMIONS if q % 1000000 <= 6]:
            q = sq % 1000000
            rows += [Ch([sq, -q], me=53), Ch([-sq, q], me=53)]
        rows += [Ch([c, 21], me=53) for c in CHI0]
        return rows + [Ch([1000039, 21], me=53)]
    if base in (23, 25, 35):
        lighter = CHI0[:CHI0.index(kf)]
        for c in lighter:
            rows += [Ch([c, b], me=53) for b in (22, 23, 25, 35, 36)]
        heavier_ch = [c for c in CHIP if c < kf]
        for c in heavier_ch:
            rows += [Ch([c, -24], me=53), Ch([-c, 24], me=53), Ch([c, -37], me=53),
                     Ch([-c, 37], me=53)]
        for sf in SFERMIONS:
            f = sf % 1000000
            rows += [Ch([sf, -f], me=53), Ch([-sf, f], me=53)]
        return rows + [Ch([1000039, 22], me=53), Ch([1000039, 23], me=53)]
    if base in (24, 37):
        rows = [Ch([c, b], me=53) for c in CHI0 for b in (24, 37)]
        if base == 37:
            rows += [Ch([1000024, b], me=53) for b in (23, 25, 35, 36)]
        for (u, d) in [(2, 1), (4, 3), (6, 5)]:
            for lr in (1000000, 2000000):
                rows.append(Ch([lr + u, -d], me=53))
                rows.append(Ch([-(lr + d), u], me=53))
        for l in (11, 13, 15):
            rows.append(Ch([1000000 + l + 1, -l], me=53))
            for lr in (1000000, 2000000):
                rows.append(Ch([-(lr + l), l + 1], me=53))
        return rows + [Ch([1000039, 24], me=53)]
    raise ValueError(kc)


def excited_block(kc):
    kf = P[kc]["kf"]
    if kf == 4000001:
        return [Ch([21, 1], me=53), Ch([22, 1], me=53), Ch([23, 1], me=53), Ch([-24, 2], me=53)]
    if kf == 4000002:
        return [Ch([21, 2], me=53), Ch([22, 2], me=53), Ch([23, 2], me=53), Ch([24, 1], me=53)]
    if kf == 4000011:
        return [Ch([22, 11], me=53), Ch([23, 11], me=53), Ch([-24, 12], me=53)]
    return [Ch([23, 12], me=53), Ch([24, 11], me=53)]


def heaviest_quark(kf):
    a = abs(kf)
    return max((a // 1000) % 10, (a // 100) % 10, (a // 10) % 10 if a > 1000 else 0)


NO_CHANNELS = {1000022}  # lightest supersymmetric partner in this table: no block


def build_blocks(project):
    fixed = {}
    for line in FIXED_BLOCKS.splitlines():
        kf, kc, mdcy1, first, last, text = line.split("|")
        chans = parse_channels(text)
        last = int(last) if last else int(first)
        assert last - int(first) + 1 == len(chans), (kf, len(chans))
        fixed[int(kc)] = (int(mdcy1), int(first), chans)
    blocks = []
    stable = {1, 2, 3, 4, 5, 11, 12, 13, 14, 16, 18, 21, 22, 105, 107, 118}
    z0, radc = z0_block()
    tech = techni_blocks()
    kc_84_85 = {84: generic_heavy(4), 85: generic_heavy(5)}
    provisional = []
    for kc in sorted(P):
        kf = P[kc]["kf"]
        mdcy1 = 0 if kc in stable else 1
        first = None
        if kc in fixed:
            mdcy1, first, chans = fixed[kc]
        elif kc <= 5:
            chans = quark_couplings(kc)
        elif kc in (6, 7, 8, 17, 18):
            chans = heavy_fermion(kc)
        elif kc in (11, 12, 14, 16):
            chans = lepton_couplings(kc)
        elif kc == 13:
            chans = [Ch([-12, 11, 14], 1.0, 42)] + lepton_couplings(13)
        elif kc == 15:
            chans, first = tau_block(project), 87
        elif kc == 21:
            chans = [Ch([q, -q], me=102) for q in QUARK_KF] + [Ch([21, 21], me=102)]
        elif kc == 22:
            chans = ([Ch([q, -q], me=102) for q in QUARK_KF] +
                     [Ch([l, -l], me=102) for l in (11, 13, 15, 17)])
        elif kc == 23:
            chans, first = z0, 172
        elif kc == 24:
            chans = w_block()
        elif kc in (25, 35, 36):
            chans = higgs_block(kc)
        elif kc == 37:
            chans = charged_higgs_block()
        elif kc == 32:
            chans = zprime_block()
        elif kc == 34:
            chans = wprime_block()
        elif kc == 40:
            chans = r0_block()
        elif kc in tech:
            chans = tech[kc]
        elif kc == 83:
            chans = [Ch([82, -82], 1.0, 12)]
        elif kc in kc_84_85:
            chans = kc_84_85[kc]
        elif 302 <= kc <= 333:
            if P[kc]["width"] == "0" or kf in NO_CHANNELS:
                continue
            chans = susy_block(kc)
        elif kc >= 334:
            chans = excited_block(kc)
        elif kc > 100:
            a = kf
            if a % 10 == 0 or ((a // 10) % 10 == 0) or a in (2212, 2112):
                continue  # diffractive states, diquarks, nucleons
            if a in CHARMONIA or a in BOTTOMONIA:
                chans = quarkonium(a, project)
                if chans is None:
                    src = {20443: 445, 100553: 553}[a]
                    chans = [Ch(c.prods, c.br, c.me) for c in quarkonium(src, project)]
                    provisional.append((kf, src))
            else:
                chans = from_project(a, project)
                if chans is None and float(P[kc]["life"]) > 0:
                    hq = heaviest_quark(a)
                    chans = [Ch(c.prods, c.br, c.me) for c in kc_84_85[84 if hq == 4 else 85]]
                    provisional.append((kf, 84 if hq == 4 else 85))
                if chans is None and a == 20543:
                    chans = [Ch([541, 22], 1.0, 0)]
                    provisional.append((kf, "B_c+ gamma"))
                if chans is None:
                    raise SystemExit(f"no channels for {kf}")
        else:
            continue
        blocks.append(Block(kc, chans, mdcy1, first))
    return blocks, radc, provisional


def anchored_layout(blocks, last_row):
    """Places the blocks in increasing KC from row 1; a block with a fixed first row starts
    there.  Rows left before a fixed block are closed rows (state -1, ratio 0) appended to the
    block before it; when the blocks before it need more rows than there are, the smallest
    channels of the longest free block of that stretch are merged into the others (ratios
    renormalised).  The rows left after the last block up to the table end are closed rows
    spread over the supersymmetric and excited-fermion blocks."""
    starts = [i for i, b in enumerate(blocks) if b.fixed_first is not None]
    prev_end = 0
    prev_i = -1
    for i in starts:
        b = blocks[i]
        seg = blocks[prev_i + 1:i]
        room = b.fixed_first - 1 - prev_end
        while sum(len(x.chans) for x in seg) > room:
            free = [x for x in seg if x.fixed_first is None]
            big = max(free, key=lambda x: len(x.chans))
            drop = min(big.chans, key=lambda c: c.br)
            big.chans.remove(drop)
            s = sum(c.br for c in big.chans)
            for c in big.chans:
                c.br = c.br / s if s > 0 else c.br
            MERGED.append(P[big.kc]["kf"])
        pad_block(blocks[i - 1], room - sum(len(x.chans) for x in seg))
        prev_end = b.fixed_first - 1 + len(b.chans)
        prev_i = i
    tail = blocks[prev_i + 1:]
    left = last_row - prev_end - sum(len(x.chans) for x in tail)
    if left < 0:
        raise SystemExit(f"table needs {-left} rows more than {last_row}")
    res = [x for x in tail if x.kc >= 302]
    for k, x in enumerate(res):
        pad_block(x, left // len(res) + (1 if k < left % len(res) else 0))
    row = 1
    for b in blocks:
        assert b.fixed_first is None or b.fixed_first == row, (b.kc, row)
        b.first = row
        row += len(b.chans)
    assert row - 1 == last_row
    return blocks


MERGED = []
PADDED = []


def pad_block(b, n):
    if n <= 0:
        return
    PADDED.append((b.kc, n))
    src = [c for c in b.chans]
    for k in range(n):
        c = src[k % len(src)]
        b.chans.append(Ch(c.prods, 0.0, c.me, -1))


def fmt(x):
    if isinstance(x, str):
        return x
    return repr(float(f"{float(x):.10g}"))


def emit(blocks, radc, provisional, out):
    L = []
    w = L.append
    w("// Generated by data/generators/gen_stringfrag_tables.py - do not edit by hand.")
    w("//")
    w("// Sources: the package's fixed particle table (codes, names, charges, colours, masses,")
    w("// widths, Breit-Wigner limits, lifetimes), its fixed light-hadron and Z0 channels;")
    w("// the hadron and tau channels of the project's decay table, src/particles/particle_data.cpp")
    w("// (data/generators/gen_particle_tables.py: Review of Particle Physics 2026 summary tables), with")
    w("// the products translated through khmcin; the free-quark decays of c and b with the squared")
    w("// CKM elements of VCKM; the Z0 ratios beyond the fixed four from the Z0 couplings with")
    w(f"// sin^2(theta_W) = 0.232 and the QCD factor {radc:.6f} fitted to the fixed d-quark ratio.")
    w("// Channel positions of the heavy fermions, gauge, Higgs, technicolour and R0 states follow")
    w("// the width routines; their ratios stay 0 here.  The start ratios of the resonances whose")
    w("// widths are computed from couplings (the Z0's beyond the fixed four among them) replace")
    w("// these: data/generators/gen_resonance_ratios.cpp writes them into pydat_resonance_ratios.cpp.")
    paras = []
    if provisional:
        paras.append("PROVISIONAL (no channels of their own in any source): " +
                     ", ".join(f"{kf} copies {src}" if isinstance(src, int) else f"{kf} decays to {src}" for kf, src in provisional) + ".")
    if CLOSED_CHANNELS:
        paras.append("Channels closed at the package's masses (products heavier than the "
                     "heaviest mass of the parent): " +
                     "; ".join(f"{kf} -> {' '.join(map(str, pr))} {what}"
                               for kf, pr, what in CLOSED_CHANNELS) + ".")
    if MERGED:
        paras.append("Channels merged into the others of their particle (room of the fixed "
                     "rows): " + ", ".join(f"{kf}" for kf in MERGED) + ".")
    if PADDED:
        paras.append("Closed rows (state -1, ratio 0) that fill the rows up to a fixed block or "
                     "the table end: " + ", ".join(f"KC {kc} +{n}" for kc, n in PADDED) + ".")
    count = {}
    for b in blocks:
        for c in b.chans:
            count[c.me] = count.get(c.me, 0) + 1
    paras.append("Rows per decay type: " +
                 ", ".join(f"{k}: {v}" for k, v in sorted(count.items())) + ".")
    paras.append("Rows per decay type of the reference layout: 0: 746, 1: 2, 2: 2, 3: 12, 4: 4, "
                 "11: 24, 12: 8, 13: 24, 32: 106, 41: 44, 42: 390, 48: 4, 53: 1036, 102: 95 "
                 "(types 13 and 48, the partonic weak decays of single hadrons, are not built "
                 "here: those hadrons take the project's hadronic channels or the generic "
                 "quark-level lists).")
    for para in paras:
        w("//")
        for line in textwrap.wrap(para, 96, break_on_hyphens=False):
            w("// " + line)
    w('#include "stringfrag/pydat_tables.hpp"')
    w("")
    w("namespace voran::pydat_tables {")
    w("")
    w("// KC, KF, 3*charge, colour, antiparticle, mass, width, limit, c*tau, name, antiname")
    w("constinit const ParticleRow particle[kParticleRows] = {")
    for kc in sorted(P):
        r = P[kc]
        anti = 1 if r["aname"] else 0
        nm = r["name"].replace("\\", "\\\\").replace('"', '\\"')
        an = r["aname"].replace("\\", "\\\\").replace('"', '\\"')
        w(f'    {{{kc}, {r["kf"]}, {r["chg"]}, {r["col"]}, {anti}, {r["mass"]}, {r["width"]}, '
          f'{r["cut"]}, {r["life"]}, "{nm}", "{an}"}},')
    w("};")
    w("")
    w("// KC, MDCY(KC,1), first row, number of rows")
    w("constinit const BlockRow block[kBlockRows] = {")
    for b in blocks:
        w(f"    {{{b.kc}, {b.mdcy1}, {b.first}, {len(b.chans)}}},")
    w("};")
    w("")
    w("// MDME(IDC,1), MDME(IDC,2), BRAT, KFDP(IDC,1..5); rows 1 upward")
    w("constinit const ChannelRow channel[kChannelRows] = {")
    idc = 0
    for b in blocks:
        for c in b.chans:
            idc += 1
            pr = (c.prods + [0] * 5)[:5]
            br = c.brtext if c.brtext is not None else fmt(c.br)
            w(f"    {{{c.on}, {c.me}, {br}, {{{', '.join(str(p) for p in pr)}}}}}, // {idc}")
    w("};")
    w("")
    w("} // namespace voran::pydat_tables")
    open(out, "w").write("\n".join(L) + "\n")
    return idc


def validate(blocks):
    for b in blocks:
        kf = P[b.kc]["kf"]
        s = sum(c.br for c in b.chans)
        zero = b.kc in (1, 2, 3, 4, 5, 11, 12, 14, 16, 18, 21, 22) or b.kc >= 302 or \
            b.kc in (6, 7, 8, 17, 24, 25, 32, 34, 35, 36, 37, 38, 39, 40, 51, 52, 53, 54, 55, 56)
        if zero:
            assert s == 0, (b.kc, s)
        else:
            assert abs(s - 1) < 1e-12, (b.kc, s)
        for c in b.chans:
            assert len(c.prods) <= 5
            for p in c.prods:
                assert kc_of(p) or abs(p) in PLACEHOLDERS, (kf, c.prods)
            assert conserves_charge(kf, c.prods), (kf, c.prods)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..", "..")
    project = read_project_channels(os.path.join(root, "src", "particles", "particle_data.cpp"))
    blocks, radc, provisional = build_blocks(project)
    anchored_layout(blocks, 2497)
    for b in blocks:
        for c in b.chans:
            if c.brtext is None:
                c.br = float(repr(round(c.br, 6))) if c.br else 0.0
    # rounding: the largest ratio of each block takes the remainder so that the sum is 1
    for b in blocks:
        s = sum(c.br for c in b.chans)
        if s > 0 and all(c.brtext is None for c in b.chans) and abs(s - 1) > 0:
            big = max(b.chans, key=lambda c: c.br)
            big.br = round(1.0 - (s - big.br), 6)
    validate(blocks)
    out = os.path.join(root, "src", "stringfrag", "pydat_tables.cpp")
    n = emit(blocks, radc, provisional, out)
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", out], check=False)
    print(f"{len(blocks)} blocks, {n} rows; padded {PADDED}")


if __name__ == "__main__":
    main()
