// The blocks of the transport loop. kaskad runs one history as a chain of blocks: each block
// works on the loop's state (kaskad_state.hpp) and the shared records and returns the block that
// comes next, until the main loop finds every stack empty. The blocks live in the files of
// their stage:
//   kaskad.cpp            main loop, stack pop and dispatch, radioactive decay at rest,
//                         heavy-fragment hand-off
//   product_loading.cpp   loading the products of an event onto the stack
//   pop_routing.cpp       pop-time biasing, track set-up, routing, electromagnetic hand-off
//   neutral_step.cpp      event set-up, neutral steps, boundary crossings
//   charged_step.cpp      charged stepping in matter
//   thresholds.cpp        time limit, thresholds, ranging out, processes at rest
//   discrete_events.cpp   inelastic and elastic interactions, decays, delta rays, pairs,
//                         bremsstrahlung
//   after_inelastic.cpp   bookkeeping after an inelastic interaction
#pragma once

namespace voran {

enum class Kstep {
  main_loop,       // top of the main loop: load pending products, pop the next entry
  finished,        // the particle is finished: reset the tracer, then the main loop
  end_history,     // the history is over: every stack is empty, or one overflowed (kst.ierr = 4)
  route,           // routing of a particle whose track has just been set up
  em_handoff,      // electron, positron or photon handed to the shower code or deposited
  event_setup,     // set-up of the next event in the current region
  neutral_step,    // a straight (or field) step of a neutral particle or in vacuum
  neutral_next,    // no event yet: importance biasing and the next neutral step
  boundary,        // crossing from mreg into newreg
  charged_setup,   // set-up of the charged stepping in a material
  charged_step,    // the next charged step (same cross sections and budget)
  time_kill,       // killed by the time limit
  below_threshold, // at or below the transport threshold (or zero momentum)
  at_rest,         // the particle has come to rest
  inelastic,       // inelastic-like interaction at the current point (with its biasing)
  elastic,         // elastic scattering
  decay_biased,    // decay with decay biasing
  decay,           // decay without biasing (forced decays, decays at rest)
  delta_ray,       // explicit delta ray
  pair,            // pair production
  bremsstrahlung,  // bremsstrahlung
  after_inelastic, // scoring and bookkeeping of an inelastic event, then the products
};

// kaskad.cpp
Kstep kaskad_main_loop();       // Kstep::main_loop
Kstep kaskad_finish_particle(); // Kstep::finished
// product_loading.cpp: loads the npsecn pending products of genstk; returns main_loop, or
// end_history when the stack overflowed (kst.ierr = 4).
Kstep kaskad_load_products();
// pop_routing.cpp
Kstep kaskad_pop_adjust();  // user medium hook, weight window, neutral-kaon state
Kstep kaskad_track_setup(); // track set-up of the top entry; returns route
Kstep kaskad_route();       // Kstep::route
Kstep kaskad_em_handoff();  // Kstep::em_handoff
// neutral_step.cpp
Kstep kaskad_event_setup();  // Kstep::event_setup
Kstep kaskad_neutral_step(); // Kstep::neutral_step
Kstep kaskad_neutral_next(); // Kstep::neutral_next
Kstep kaskad_boundary();     // Kstep::boundary
// The four blocks above run in one loop from `step` (one of them) until another block comes;
// `steps` counts the straight steps, and a step that would exceed `limit` is handed back undone.
Kstep kaskad_neutral_cycle(Kstep step, long& steps, long limit);
// charged_step.cpp
Kstep kaskad_charged_setup(); // Kstep::charged_setup
Kstep kaskad_charged_step();  // Kstep::charged_step
// thresholds.cpp
Kstep kaskad_time_kill();       // Kstep::time_kill
Kstep kaskad_below_threshold(); // Kstep::below_threshold
Kstep kaskad_at_rest();         // Kstep::at_rest
// discrete_events.cpp
Kstep kaskad_inelastic();      // Kstep::inelastic
Kstep kaskad_elastic();        // Kstep::elastic
Kstep kaskad_decay_biased();   // Kstep::decay_biased
Kstep kaskad_decay();          // Kstep::decay
Kstep kaskad_delta_ray();      // Kstep::delta_ray
Kstep kaskad_pair();           // Kstep::pair
Kstep kaskad_bremsstrahlung(); // Kstep::bremsstrahlung
// after_inelastic.cpp
Kstep kaskad_after_inelastic(); // Kstep::after_inelastic

// Runs the block `step` and returns the next one (the dispatcher of kaskad).
Kstep kaskad_block(Kstep step);

} // namespace voran
