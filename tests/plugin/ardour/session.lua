-- Driven by ardour7-lua (see essai-ardour.sh). MARELO_PHASE "creer": a new session with the VST3 on
-- track V and the LV2 on track L, the same settings on each (the band among them), renders, save.
-- "rouvrir": the saved session opened again and each track rendered at once, the first export after
-- opening; not saved. "dessinee": opened again after its LV2 state got a drawn shape, the LV2's
-- properties as Ardour shows them, the LV2 track rendered, save.
local phase = os.getenv ("MARELO_PHASE")
local dossier = os.getenv ("MARELO_SESSION")
local sorties = os.getenv ("MARELO_SORTIES")
local URI = "https://solvane.com/plugins/marelo"
local VST3_UID = "ABCDEF019182FAEB536F6C764D726C6F"
local PRESET = "3f9a7c1e-2b4d-4e8f-a6c5-d1e2f3a4b5c6"
local TAUX = 48000
-- 1500 / 93.75 = 16 samples per tick of Ardour's beat (1920 ticks): every 1024-sample cycle then
-- starts on a whole tick, the resolution of the position Ardour gives LV2 plug-ins.
local TEMPO = 93.75
local FIN = 6 * TAUX

local function echec (texte)
	print ("ECHEC " .. texte)
	os.exit (1)
end

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "backend")
AudioEngine:set_sample_rate (TAUX)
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

local function rendre (nom, joue, muette)
	muette:mute_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	joue:mute_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
	local e = Session:simple_export ()
	e:set_name (nom)
	e:set_folder (sorties)
	e:set_range (0, FIN)
	if not e:set_preset (PRESET) then echec ("export preset not found") end
	if not e:check_outputs () then echec ("export outputs") end
	if not e:run_export () then echec ("export " .. nom) end
end

-- Each render follows a full pass of the same range, so both instances start every render from
-- the same history.
local function rendre_apres_passe (nom, joue, muette)
	rendre ("passe-" .. nom, joue, muette)
	rendre (nom, joue, muette)
end

local function marelo (piste)
	local proc = Session:route_by_name (piste):nth_plugin (1)
	if proc:isnil () then echec ("no Marelo on track " .. piste) end
	return proc
end

local function montrer (proc, etape)
	for _, id in ipairs ({ "quantite", "vitesse", "forme" }) do
		print (string.format ("propriete %s %s=%g", etape, id, propriete (proc, id):get_value ()))
	end
end

if phase == "creer" then
	if create_session (dossier, "marelo", TAUX) == nil then echec ("create_session") end
	local carte = Temporal.TempoMap.write_copy ()
	carte:set_tempo (Temporal.Tempo (TEMPO, TEMPO, 4), Temporal.timepos_t (0))
	Temporal.TempoMap.update (carte)

	local function piste (nom, uid, genre)
		local t = Session:new_audio_track (2, 2, nil, 1, nom, -1, ARDOUR.TrackMode.Normal, true):front ()
		local source = ARDOUR.LuaAPI.new_luaproc (Session, "Marelo Source Essai")
		if source:isnil () then echec ("test source not found") end
		t:add_processor_by_index (source, 0, nil, true)
		local p = ARDOUR.LuaAPI.new_plugin (Session, uid, genre, "")
		if p:isnil () then echec ("Marelo " .. nom .. " not found") end
		t:add_processor_by_index (p, 1, nil, true)
		return t, p
	end
	local tv, pv = piste ("V", VST3_UID, ARDOUR.PluginType.VST3)
	local tl, pl = piste ("L", URI, ARDOUR.PluginType.LV2)

	-- Amount 50 %, speed 1/8 (the fourth choice of five) and the band on at 150-2000 Hz: Ardour gives
	-- the VST3's parameters normalised (the edges run in log frequency over 20-10000 and 40-20000 Hz,
	-- and the plug-in rounds them to whole hertz), the LV2's properties in their own units.
	ARDOUR.LuaAPI.set_processor_param (pv, 0, 0.5)
	ARDOUR.LuaAPI.set_processor_param (pv, 2, 0.75)
	ARDOUR.LuaAPI.set_processor_param (pv, 7, 1)
	ARDOUR.LuaAPI.set_processor_param (pv, 8, math.log (150 / 20) / math.log (10000 / 20))
	ARDOUR.LuaAPI.set_processor_param (pv, 9, math.log (2000 / 40) / math.log (20000 / 40))
	for id, valeur in pairs ({ quantite = 50, vitesse = 3, bande = 1, bas = 150, haut = 2000 }) do
		propriete (pl, id):set_value (valeur, PBD.GroupControlDisposition.NoGroup)
	end
	montrer (pl, "reglee")

	rendre_apres_passe ("vst3", tv, tl)
	rendre_apres_passe ("lv2", tl, tv)
	Session:save_state ("", false, false, false, false, false)
	close_session ()
elseif phase == "rouvrir" then
	if load_session (dossier, "marelo") == nil then echec ("load_session") end
	local v, l = Session:route_by_name ("V"), Session:route_by_name ("L")
	rendre ("vst3-rouverte", v, l)
	rendre ("lv2-rouverte", l, v)
	close_session ()
elseif phase == "dessinee" then
	if load_session (dossier, "marelo") == nil then echec ("load_session") end
	local pl = marelo ("L")
	montrer (pl, "rouverte")
	rendre_apres_passe ("lv2-dessinee", Session:route_by_name ("L"), Session:route_by_name ("V"))
	Session:save_state ("", false, false, false, false, false)
	close_session ()
else
	echec ("MARELO_PHASE must be creer, rouvrir or dessinee")
end
print ("FIN " .. phase)
