* 2N3906: PNP general-purpose transistor, TO-92. Q1 and Q2 of PNP designs beyond -15 V.
* Gummel-Poon parameters as published by Fairchild Semiconductor in the data sheet.
* The spread of the current gain that molveran-check --spread draws from:
* hFE: 80 to 300 (data sheet: 80 minimum at IC = 1 mA, VCE = 1 V; 100 to 300 at 10 mA)
.model Q2N3906 PNP(Is=1.41f Xti=3 Eg=1.11 Vaf=18.7 Bf=180.7 Ne=1.5 Ise=0 Ikf=80m Xtb=1.5
+ Br=4.977 Nc=2 Isc=0 Ikr=0 Rc=2.5 Cjc=9.728p Mjc=.5776 Vjc=.75 Fc=.5 Cje=8.063p Mje=.3677
+ Vje=.75 Tr=33.42n Tf=179.3p Itf=.4 Vtf=4 Xtf=6 Rb=10)
