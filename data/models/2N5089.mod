* 2N5089: NPN high-gain low-noise transistor, TO-92. Q1 and Q2 of NPN designs from 3 V (not
* included) to 15 V.
* Gummel-Poon parameters as published by Fairchild Semiconductor.
* The spread of the current gain that molveran-check --spread draws from:
* hFE: 450 to 1800 (data sheet: 450 to 1800 at IC = 1 mA, VCE = 5 V)
.model Q2N5089 NPN(Is=5.911f Xti=3 Eg=1.11 Vaf=62.37 Bf=1.434K Ne=1.421 Ise=5.911f Ikf=15.4m
+ Xtb=1.5 Br=1.262 Nc=2 Isc=0 Ikr=0 Rc=1.61 Cjc=4.017p Mjc=.3174 Vjc=.75 Fc=.5 Cje=4.973p
+ Mje=.4146 Vje=.75 Tr=4.671n Tf=822.3p Itf=.35 Vtf=4 Xtf=7 Rb=10)
