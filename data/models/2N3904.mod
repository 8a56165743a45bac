* 2N3904: NPN general-purpose transistor, TO-92. Q1 and Q2 of NPN designs above 15 V.
* Gummel-Poon parameters as published by Fairchild Semiconductor in the data sheet.
* The spread of the current gain that molveran-check --spread draws from:
* hFE: 70 to 300 (data sheet: 70 minimum at IC = 1 mA, VCE = 1 V; 100 to 300 at 10 mA)
.model Q2N3904 NPN(Is=6.734f Xti=3 Eg=1.11 Vaf=74.03 Bf=416.4 Ne=1.259 Ise=6.734f Ikf=66.78m
+ Xtb=1.5 Br=.7371 Nc=2 Isc=0 Ikr=0 Rc=1 Cjc=3.638p Mjc=.3085 Vjc=.75 Fc=.5 Cje=4.493p
+ Mje=.2593 Vje=.75 Tr=239.5n Tf=301.2p Itf=.4 Vtf=4 Xtf=2 Rb=10)
