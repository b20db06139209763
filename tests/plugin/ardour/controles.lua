-- Driven by ardour7-lua (see essai-controles.sh): Marelo's controls as Ardour shows them.
-- MARELO_PHASE "creer": a new session with the VST3 on track V and the LV2 on track L; two LV2
-- properties set through Ardour; the controls printed after insertion, a few engine cycles run, save.
-- "rouvrir": the saved session opened again, the LV2's controls printed, save again.
-- Lines printed:
--   lv2 STEP ID value=V type=switch|steps|continuous lower=L upper=H default=D
--   vst3 NAME list=yes|no steps=N names=TEXT1|TEXT2|...
local phase = os.getenv ("MARELO_PHASE")
local dossier = os.getenv ("MARELO_SESSION")
local URI = "https://solvane.com/plugins/marelo"
local VST3_UID = "ABCDEF019182FAEB536F6C764D726C6F"
local IDS = { "quantite", "forme", "vitesse", "ternaire", "mode", "seuil", "ecoute", "bande", "bas", "haut" }
-- The VST3's choices.
local CHOIX = { "Forme", "Vitesse", "D\xc3\xa9clenchement", "D\xc3\xa9clench\xc3\xa9 par" }

local function echec (texte)
	print ("ECHEC " .. texte)
	os.exit (1)
end

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "backend")
AudioEngine:set_sample_rate (48000)
AudioEngine:set_buffer_size (1024)
if AudioEngine:start (false) ~= 0 then echec ("audio engine") end

local function propriete (proc, id)
	local auto = proc:to_automatable ()
	for p in auto:all_automatable_params ():iter () do
		local ac = auto:automation_control (p, false)
		if ac:name () == "property-" .. URI .. ":" .. id then return ac end
	end
	echec ("no property " .. id .. " in Ardour's controls")
end

local function genre (d)
	if d.toggled then return "switch" end
	if d.integer_step or d.enumeration then return "steps" end
	return "continuous"
end

local function montrer_lv2 (proc, etape)
	for _, id in ipairs (IDS) do
		local ac = propriete (proc, id)
		local d = ac:desc ()
		print (string.format ("lv2 %s %s value=%g type=%s lower=%g upper=%g default=%g",
			etape, id, ac:get_value (), genre (d), d.lower, d.upper, d.normal))
	end
end

-- Each choice of the VST3: whether Ardour takes it for a list, and the names it lists.
local function montrer_vst3 (proc)
	local plug = proc:to_insert ():plugin (0)
	for _, nom in ipairs (CHOIX) do
		local trouve = false
		for i = 0, plug:parameter_count () - 1 do
			if plug:parameter_is_control (i) and plug:parameter_is_input (i) and plug:parameter_label (i) == nom then
				trouve = true
				local _, r = plug:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
				local d = r[2]
				-- The names Ardour lists for the control, in the order of their values.
				local points = {}
				for texte, valeur in pairs (ARDOUR.LuaAPI.desc_scale_points (d)) do
					points[#points + 1] = { valeur, texte }
				end
				table.sort (points, function (a, b) return a[1] < b[1] end)
				local noms = {}
				for _, p in ipairs (points) do noms[#noms + 1] = p[2] end
				print (string.format ("vst3 %s list=%s steps=%d names=%s", nom, d.enumeration and "yes" or "no",
					#noms, table.concat (noms, "|")))
			end
		end
		if not trouve then echec ("no VST3 parameter " .. nom) end
	end
end

-- A few engine cycles, so that the instances run (and tell the host their values) before they are
-- read again.
local function cycles ()
	for _ = 1, 20 do
		ARDOUR.LuaAPI.usleep (10000)
	end
end

if phase == "creer" then
	if create_session (dossier, "marelo", 48000) == nil then echec ("create_session") end
	local function piste (nom, uid, sorte)
		local t = Session:new_audio_track (2, 2, nil, 1, nom, -1, ARDOUR.TrackMode.Normal, true):front ()
		local p = ARDOUR.LuaAPI.new_plugin (Session, uid, sorte, "")
		if p:isnil () then echec ("Marelo " .. nom .. " not found") end
		t:add_processor_by_index (p, 0, nil, true)
		return p
	end
	local pv = piste ("V", VST3_UID, ARDOUR.PluginType.VST3)
	local pl = piste ("L", URI, ARDOUR.PluginType.LV2)
	cycles ()
	montrer_lv2 (pl, "inseree")
	montrer_vst3 (pv)
	propriete (pl, "bas"):set_value (300, PBD.GroupControlDisposition.NoGroup)
	propriete (pl, "bande"):set_value (1, PBD.GroupControlDisposition.NoGroup)
	cycles ()
	montrer_lv2 (pl, "reglee")
	Session:save_state ("", false, false, false, false, false)
	close_session ()
elseif phase == "rouvrir" then
	if load_session (dossier, "marelo") == nil then echec ("load_session") end
	local pl = Session:route_by_name ("L"):nth_plugin (0)
	if pl:isnil () then echec ("no Marelo on track L") end
	cycles ()
	montrer_lv2 (pl, "rouverte")
	Session:save_state ("", false, false, false, false, false)
	close_session ()
else
	echec ("MARELO_PHASE must be creer or rouvrir")
end
print ("FIN " .. phase)
