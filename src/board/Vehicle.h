// One car of "data/vehicles.xml", and the copy of it each player drives.
#pragma once

#include <string>

class engImage;

class Vehicle {
public:
    // Copies every field.
    void Assign(const Vehicle& other) { *this = other; }
    // What repairing the car back to full reliability costs, less the share
    // the rules spare the owner; 0 for a car in full order.
    int ComputeDeduction() const;

    int reliability = 0;
    int fullReliability = 0;
    int turns = 0;
    int baseTurns = 0;
    int cargo = 0;
    int cargoCapacity = 0;  // goods units the car carries
    int price = 0;
    float priceF = 0.0f;
    std::string name;
    engImage* image = nullptr;  // owned by the image manager
};
