ardour {
	["type"]    = "dsp",
	name        = "Marelo Source Essai",
	category    = "Utility",
	license     = "MIT",
	author      = "Solvane",
	description = [[Two sines computed from the transport position alone, so that every track and every render gets the same samples]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local taux = 48000

function dsp_init (rate)
	taux = rate
end

function dsp_run (ins, outs, n)
	local debut = Session:transport_sample ()
	local gauche = {}
	local droite = {}
	for i = 1, n do
		local t = (debut + i - 1) / taux
		gauche[i] = 0.4 * math.sin (2 * math.pi * 220 * t) + 0.1 * math.sin (2 * math.pi * 1375 * t)
		droite[i] = 0.3 * math.sin (2 * math.pi * 330 * t)
	end
	outs[1]:set_table (gauche, n)
	outs[2]:set_table (droite, n)
end
