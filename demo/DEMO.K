EN	127.0.0.1	TST	P15	TST-SETUP		Demo	3^ u`9]H1XC	F/e@I|vQv`z	 tt+=9vr_$ 	
