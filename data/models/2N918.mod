* 2N918: NPN VHF/UHF transistor, TO-72. Q1 and Q2 of NPN designs at exactly 3 V.
*
* APPROXIMATION. No published Gummel-Poon card of the 2N918 was found; these parameters are
* chosen to meet its data sheet figures, not fitted to measurements:
*   hFE at least 20 at 3 mA, 1 V             Bf=50 (a middle value), Ikf and Ise for roll-off
*   fT at least 600 MHz at 4 mA, 10 V        Tf=200p with the junction charge gives about 720 MHz
*   Cobo at most 3.0 pF at 0 V, 1.7 pF at 10 V    Cjc=2.5p, Mjc=0.33: 2.5 pF and 1.04 pF
*   Cibo at most 2.0 pF at VEB 0.5 V         Cje=1.6p: 1.35 pF
*   VCE(sat) at most 0.4 V, VBE(sat) at most 1.0 V at 10 mA, 1 mA    about 0.1 V and 0.8 V
* The storage time is not specified by the data sheet; Tr=10n is an estimate for a small
* high-frequency die.
* The spread of the current gain that molveran-check --spread draws from:
* hFE: 20 to 200 (data sheet: 20 minimum at IC = 3 mA, VCE = 1 V; no maximum is given,
* 200 is taken)
.model Q2N918 NPN(Is=1f Bf=50 Nf=1 Vaf=60 Ikf=30m Ise=20f Ne=1.5 Br=1 Nr=1 Rb=30 Rc=5 Re=0.5
+ Cje=1.6p Vje=0.75 Mje=0.33 Cjc=2.5p Vjc=0.75 Mjc=0.33 Fc=0.5 Tf=200p Tr=10n Xti=3 Eg=1.11)
