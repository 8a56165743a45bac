* MPSA56: PNP 80 V driver transistor, TO-92. Q1 and Q2 of PNP designs at exactly -3 V.
* The published Gummel-Poon card of the MPSA56 in its maker-fitted form (temperature terms
* XTI, EG and XTB of the fit included), as carried by public model libraries; the copy read
* did not keep the maker's header.
* The spread of the current gain that molveran-check --spread draws from:
* hFE: 100 to 400 (data sheet: 100 minimum at IC = 10 mA and 100 mA, VCE = 1 V; no maximum
* is given, 400 is taken)
.model QMPSA56 PNP(Is=9.62586p Bf=246.647 Nf=1.19008 Vaf=19.1507 Ikf=0.332189 Ise=1.74278e-11
+ Ne=1.95504 Br=0.1 Nr=1.49124 Var=3.92539 Ikr=4.71144 Isc=3.90265e-13 Nc=3.98982
+ Rb=0.772559 Irb=0.184627 Rbm=0.365314 Re=0.00202964 Rc=0.26419 Xtb=0.467199 Xti=1
+ Eg=0.851752 Cje=4.05433e-11 Vje=0.4 Mje=0.748564 Tf=7.64992e-10 Xtf=4.80943 Vtf=12.6194
+ Itf=0.441135 Cjc=4.21506e-11 Vjc=0.4 Mjc=0.352218 Xcjc=0.899996 Fc=0.180025 Tr=1e-07)
