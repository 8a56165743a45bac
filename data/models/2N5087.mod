* 2N5087: PNP low-noise transistor, TO-92. Q1 and Q2 of PNP designs from -3 V (not included)
* to -15 V.
* Gummel-Poon parameters as published by Fairchild Semiconductor.
* The spread of the current gain that molveran-check --spread draws from:
* hFE: 250 to 800 (data sheet: 250 to 800 at IC = 100 uA, VCE = 5 V; 250 minimum at 1 mA)
.model Q2N5087 PNP(Is=6.734f Xti=3 Eg=1.11 Vaf=45.7 Bf=254.1 Ne=1.741 Ise=6.734f Ikf=.1962
+ Xtb=1.5 Br=2.683 Nc=2 Isc=0 Ikr=0 Rc=1.67 Cjc=6.2p Mjc=.301 Vjc=.75 Fc=.5 Cje=7.5p
+ Mje=.2861 Vje=.75 Tr=10.1n Tf=467.8p Itf=.17 Vtf=5 Xtf=8 Rb=10)
